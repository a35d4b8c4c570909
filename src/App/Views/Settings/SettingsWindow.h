#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace hoardwell {

class AppModel;
class FactionChoice;
class FormSection;
class PathLabel;

// The Settings window: every control reads the model or its updater and every change calls
// one of their operations. Its only state of its own is whether the assistant
// configuration has been copied.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);

    static constexpr int fixedWidth = 520;
    static constexpr int fixedHeight = 720;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FormSection* themeSection();
    FormSection* addonDataSection();
    FormSection* pricesSection();
    FormSection* tradeSkillMasterSection();
    FormSection* raidsSection();
    FormSection* menuBarSection();
    FormSection* updatesSection();
    FormSection* assistantSection();

    void showFaction();
    void showFolder();
    void showRegion();
    void showMarket();
    void showTradeSkillMaster();
    void showRaidDate();
    void showMenuBarSwitch();
    void showUpdater();
    void copyConfiguration();

    AppModel& model_;
    bool copied_ = false;
    bool popupJustClosed_ = false;

    FactionChoice* hordeTile_ = nullptr;
    FactionChoice* allianceTile_ = nullptr;
    PathLabel* folderPath_ = nullptr;
    QComboBox* regionPicker_ = nullptr;
    QComboBox* housePicker_ = nullptr;
    QWidget* inUseRow_ = nullptr;
    QLabel* inUse_ = nullptr;
    QLabel* detectionNote_ = nullptr;
    QPushButton* detectAgain_ = nullptr;
    QWidget* tsmSourceRow_ = nullptr;
    QWidget* tsmHouseRow_ = nullptr;
    QWidget* tsmUpdatedRow_ = nullptr;
    QLabel* tsmSource_ = nullptr;
    QLabel* tsmHouse_ = nullptr;
    QLabel* tsmUpdated_ = nullptr;
    QLabel* tsmMissingNote_ = nullptr;
    QCheckBox* raidSwitch_ = nullptr;
    QWidget* raidDateRow_ = nullptr;
    QDateEdit* raidDatePicker_ = nullptr;
    QCheckBox* menuBarSwitch_ = nullptr;
    QCheckBox* automaticChecks_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QLabel* updaterNote_ = nullptr;
    QLabel* configuration_ = nullptr;
    QPushButton* copyButton_ = nullptr;
};

}  // namespace hoardwell
