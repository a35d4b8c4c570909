#include "App/Views/Settings/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "App/Model/AppModel.h"
#include "App/Theme/ThemeScope.h"
#include "App/Views/Settings/FactionChoice.h"
#include "App/Views/Settings/GroupedForm.h"
#include "App/Views/Settings/PathLabel.h"
#include "App/Views/Shared/MonospacedFont.h"
#include "App/Views/Shared/WebLink.h"
#include "App/Views/Shared/WheelGuard.h"
#include "App/Views/Settings/SettingsTexts.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"

namespace hoardwell {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* plainLabel(const QString& objectName) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

QFont monospacedCallout(const QFont& base) {
    QFont font = monospacedFont();
    font.setPointSizeF(FormSection::calloutFont(base).pointSizeF());
    return font;
}

// A QDate from the picker as local midnight, the way the model keeps day-only dates.
Date localMidnight(const QDate& day) {
    return Date::fromSeconds(double(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch()));
}

QDate localDay(Date date) {
    return QDateTime::fromSecsSinceEpoch(qint64(date.secondsSince1970)).toLocalTime().date();
}

}  // namespace

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("settings"));
    setFixedSize(fixedWidth, fixedHeight);
    setAutoFillBackground(true);
    new ThemeScope(this, model_);

    auto* content = new QWidget;
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(18);
    for (FormSection* section : {themeSection(), addonDataSection(), pricesSection(), tradeSkillMasterSection(),
                                 raidsSection(), menuBarSection(), updatesSection(), assistantSection()}) {
        form->addWidget(section);
    }
    form->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settings.form"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scroll);

    // Escape and Ctrl+W close the window as its close button does. An Escape that closes a
    // picker's popup reaches the window's shortcuts too, once the popup has closed and given
    // the focus back: that one closes only the popup.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (!popupJustClosed_) close();
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this, &QWidget::close);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!old || old->window()->windowType() != Qt::Popup || !now || now->window() != this) return;
        popupJustClosed_ = true;
        QTimer::singleShot(0, this, [this] { popupJustClosed_ = false; });
    });

    connect(&model_, &AppModel::factionChanged, this, &SettingsWindow::showFaction);
    connect(&model_, &AppModel::folderChanged, this, &SettingsWindow::showFolder);
    connect(&model_, &AppModel::regionChanged, this, &SettingsWindow::showRegion);
    connect(&model_, &AppModel::marketChanged, this, &SettingsWindow::showMarket);
    connect(&model_, &AppModel::pinnedSetChanged, this, &SettingsWindow::showMarket);
    connect(&model_, &AppModel::snapshotChanged, this, &SettingsWindow::showTradeSkillMaster);
    connect(&model_, &AppModel::raidDateChanged, this, &SettingsWindow::showRaidDate);
    connect(&model_, &AppModel::showMenuBarExtraChanged, this, &SettingsWindow::showMenuBarSwitch);
    VarnelUpdater& updater = model_.updater();
    for (auto signal : {&VarnelUpdater::canCheckForUpdatesChanged, &VarnelUpdater::automaticallyChecksForUpdatesChanged,
                        &VarnelUpdater::startupErrorChanged}) {
        connect(&updater, signal, this, &SettingsWindow::showUpdater);
    }

    showFaction();
    showFolder();
    showRegion();
    showMarket();
    showTradeSkillMaster();
    showRaidDate();
    showMenuBarSwitch();
    showUpdater();
}

FormSection* SettingsWindow::themeSection() {
    auto* section = new FormSection(QStringLiteral("Theme"));
    auto* tiles = new QWidget;
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (Faction faction : FactionList::allCases) {
        auto* tile = new FactionChoice(faction);
        connect(tile, &QAbstractButton::clicked, this, [this, faction] { model_.setFaction(faction); });
        row->addWidget(tile, 1, Qt::AlignVCenter);
        (faction == Faction::horde ? hordeTile_ : allianceTile_) = tile;
    }
    section->addRow(tiles);
    section->addNote(SettingsTexts::themeNote);
    return section;
}

FormSection* SettingsWindow::addonDataSection() {
    auto* section = new FormSection(QStringLiteral("Addon data"));
    auto* stack = new QWidget;
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    folderPath_ = new PathLabel;
    folderPath_->setObjectName(QStringLiteral("settings.folderPath"));
    folderPath_->setFont(monospacedCallout(font()));
    folderPath_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(folderPath_);
    auto* choose = new QPushButton(QStringLiteral("Choose…"));
    choose->setObjectName(QStringLiteral("settings.chooseFolder"));
    connect(choose, &QPushButton::clicked, this, [this] { model_.chooseFolderWithPanel(); });
    column->addWidget(choose, 0, Qt::AlignRight);
    section->addLabelledRow(QStringLiteral("SavedVariables"), stack);
    section->addNote(SettingsTexts::addonDataNote);
    return section;
}

FormSection* SettingsWindow::pricesSection() {
    auto* section = new FormSection(QStringLiteral("Prices"));

    regionPicker_ = new QComboBox;
    regionPicker_->setObjectName(QStringLiteral("settings.region"));
    WheelGuard::install(regionPicker_);
    for (const auto& [code, name] : AppModel::regions) regionPicker_->addItem(QString::fromUtf8(name), QString::fromUtf8(code));
    connect(regionPicker_, &QComboBox::activated, this,
            [this](int row) { model_.setRegion(regionPicker_->itemData(row).toString().toStdString()); });
    section->addLabelledRow(QStringLiteral("Region"), regionPicker_);

    housePicker_ = new QComboBox;
    housePicker_->setObjectName(QStringLiteral("settings.auctionHouse"));
    WheelGuard::install(housePicker_);
    housePicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    housePicker_->setMaximumWidth(300);
    connect(housePicker_, &QComboBox::activated, this, [this](int row) {
        const QVariant set = housePicker_->itemData(row);
        model_.setPinnedSet(set.isValid() ? std::optional(set.toString().toStdString()) : std::nullopt);
    });
    section->addLabelledRow(QStringLiteral("Auction house"), housePicker_);

    inUse_ = plainLabel(QStringLiteral("settings.inUse"));
    inUse_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inUseRow_ = section->addLabelledRow(QStringLiteral("In use"), inUse_);
    detectionNote_ = section->addNote(QString());
    detectionNote_->setObjectName(QStringLiteral("settings.detectionNote"));

    detectAgain_ = new QPushButton(QStringLiteral("Detect Again"));
    detectAgain_->setObjectName(QStringLiteral("settings.detectAgain"));
    connect(detectAgain_, &QPushButton::clicked, this, [this] { model_.redetect(); });
    section->addRow(detectAgain_, Qt::AlignLeft);
    auto* link = new WebLink;
    link->setLink(qText(MarketClient::attribution), QString::fromStdString(MarketClient::attributionURL()));
    link->setObjectName(QStringLiteral("settings.marketAttribution"));
    section->addRow(link);
    return section;
}

FormSection* SettingsWindow::tradeSkillMasterSection() {
    auto* section = new FormSection(QStringLiteral("TradeSkillMaster"));
    tsmSource_ = plainLabel(QStringLiteral("settings.tsmSource"));
    tsmHouse_ = plainLabel(QStringLiteral("settings.tsmHouse"));
    tsmUpdated_ = plainLabel(QStringLiteral("settings.tsmUpdated"));
    tsmSourceRow_ = section->addLabelledRow(QStringLiteral("Source"), tsmSource_);
    tsmHouseRow_ = section->addLabelledRow(QStringLiteral("Auction house"), tsmHouse_);
    tsmUpdatedRow_ = section->addLabelledRow(QStringLiteral("Updated"), tsmUpdated_);
    tsmMissingNote_ = section->addNote(SettingsTexts::tradeSkillMasterMissingNote);
    tsmMissingNote_->setObjectName(QStringLiteral("settings.tsmMissing"));
    section->addNote(SettingsTexts::tradeSkillMasterNote);
    auto* link = new WebLink;
    link->setLink(qText(TradeSkillMaster::attribution), QString::fromStdString(TradeSkillMaster::attributionURL()));
    link->setObjectName(QStringLiteral("settings.tsmAttribution"));
    section->addRow(link);
    return section;
}

FormSection* SettingsWindow::raidsSection() {
    auto* section = new FormSection(QStringLiteral("Raids"));
    raidSwitch_ = new QCheckBox(QStringLiteral("Hold raid materials until raids open"));
    raidSwitch_->setObjectName(QStringLiteral("settings.raidSwitch"));
    connect(raidSwitch_, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) return model_.setRaidDate(std::nullopt);
        model_.setRaidDate(model_.raidDate() ? model_.raidDate() : AppModel::defaultRaidDate());
    });
    section->addRow(raidSwitch_);
    raidDatePicker_ = new QDateEdit;
    raidDatePicker_->setObjectName(QStringLiteral("settings.raidDate"));
    raidDatePicker_->setCalendarPopup(true);
    WheelGuard::install(raidDatePicker_);
    // A typed date reaches the model once, when complete; steps and the calendar at once.
    raidDatePicker_->setKeyboardTracking(false);
    // The locale's short date, with the year in full.
    QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    if (!dateFormat.contains(QLatin1String("yyyy"))) dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    raidDatePicker_->setDisplayFormat(dateFormat);
    // Programmatic updates block signals, so this follows the player's choice only.
    connect(raidDatePicker_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        const Date chosen = localMidnight(day);
        if (model_.raidDate() != chosen) model_.setRaidDate(chosen);
    });
    raidDateRow_ = section->addLabelledRow(QStringLiteral("Raids open"), raidDatePicker_);
    return section;
}

FormSection* SettingsWindow::menuBarSection() {
    auto* section = new FormSection(QStringLiteral("Menu bar"));
    menuBarSwitch_ = new QCheckBox(QStringLiteral("Show gold in the menu bar"));
    menuBarSwitch_->setObjectName(QStringLiteral("settings.menuBarSwitch"));
    connect(menuBarSwitch_, &QCheckBox::clicked, this, [this](bool on) { model_.setShowMenuBarExtra(on); });
    section->addRow(menuBarSwitch_);
    return section;
}

FormSection* SettingsWindow::updatesSection() {
    auto* section = new FormSection(QStringLiteral("Updates"));
    automaticChecks_ = new QCheckBox(QStringLiteral("Check for updates automatically"));
    automaticChecks_->setObjectName(QStringLiteral("settings.automaticChecks"));
    connect(automaticChecks_, &QCheckBox::clicked, this, [this](bool on) { model_.updater().setAutomaticallyChecks(on); });
    section->addRow(automaticChecks_);
    checkNow_ = new QPushButton(QStringLiteral("Check Now"));
    checkNow_->setObjectName(QStringLiteral("settings.checkNow"));
    connect(checkNow_, &QPushButton::clicked, this, [this] { model_.updater().checkForUpdates(); });
    section->addRow(checkNow_, Qt::AlignLeft);
    updaterNote_ = section->addNote(QString());
    updaterNote_->setObjectName(QStringLiteral("settings.updaterNote"));
    return section;
}

FormSection* SettingsWindow::assistantSection() {
    auto* section = new FormSection(QStringLiteral("AI assistants (MCP)"));
    auto* about = new QLabel(SettingsTexts::assistantParagraph);
    about->setTextFormat(Qt::PlainText);
    about->setWordWrap(true);
    about->setFont(FormSection::calloutFont(about->font()));
    section->addRow(about);
    configuration_ = plainLabel(QStringLiteral("settings.mcpConfiguration"));
    configuration_->setFont(monospacedCallout(font()));
    configuration_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    configuration_->setWordWrap(true);
    configuration_->setText(QString::fromStdString(model_.mcpConfiguration()));
    section->addRow(configuration_);
    copyButton_ = new QPushButton(QStringLiteral("Copy MCP Configuration"));
    copyButton_->setObjectName(QStringLiteral("settings.copyConfiguration"));
    connect(copyButton_, &QPushButton::clicked, this, &SettingsWindow::copyConfiguration);
    section->addRow(copyButton_, Qt::AlignLeft);
    return section;
}

void SettingsWindow::showFaction() {
    hordeTile_->setSelected(model_.faction() == Faction::horde);
    allianceTile_->setSelected(model_.faction() == Faction::alliance);
}

void SettingsWindow::showFolder() {
    const auto& folder = model_.folder();
    folderPath_->setPath(folder ? QString::fromStdString(folder->string()) : QStringLiteral("Not chosen"));
}

void SettingsWindow::showRegion() {
    const QSignalBlocker block(regionPicker_);
    regionPicker_->setCurrentIndex(regionPicker_->findData(QString::fromStdString(model_.region())));
}

void SettingsWindow::showMarket() {
    const auto& market = model_.market();
    {
        const QSignalBlocker block(housePicker_);
        housePicker_->clear();
        housePicker_->addItem(QStringLiteral("Automatic"));
        if (market) {
            for (const auto& set : market->houses.usableSets()) {
                const QString identifier = QString::fromStdString(set.set);
                housePicker_->addItem(QString::fromStdString(set.label) + QStringLiteral(" (set ") + identifier + u')',
                                      identifier);
            }
        }
        const auto& pinned = model_.pinnedSet();
        // A pinned set that is not offered shows no row rather than pretending "Automatic".
        housePicker_->setCurrentIndex(pinned ? housePicker_->findData(QString::fromStdString(*pinned)) : 0);
    }
    inUseRow_->setVisible(bool(market));
    detectionNote_->setVisible(bool(market));
    if (market) {
        inUse_->setText(SettingsTexts::inUse(market->choice));
        detectionNote_->setText(SettingsTexts::detection(market->choice));
    }
    detectAgain_->setEnabled(!model_.pinnedSet());
}

void SettingsWindow::showTradeSkillMaster() {
    const auto& snapshot = model_.snapshot();
    const TSMInfo* info = snapshot && snapshot->tradeSkillMaster ? &*snapshot->tradeSkillMaster : nullptr;
    for (QWidget* row : {tsmSourceRow_, tsmHouseRow_, tsmUpdatedRow_}) row->setVisible(info != nullptr);
    tsmMissingNote_->setVisible(info == nullptr);
    if (!info) return;
    tsmSource_->setText(qText(label(info->origin)));
    tsmHouse_->setText(SettingsTexts::tradeSkillMasterHouse(*info));
    tsmUpdated_->setText(SettingsTexts::updated(*info));
}

void SettingsWindow::showRaidDate() {
    const auto& raidDate = model_.raidDate();
    {
        const QSignalBlocker blockSwitch(raidSwitch_);
        raidSwitch_->setChecked(bool(raidDate));
    }
    raidDateRow_->setVisible(bool(raidDate));
    if (raidDate) {
        const QSignalBlocker blockPicker(raidDatePicker_);
        raidDatePicker_->setDate(localDay(*raidDate));
    }
}

void SettingsWindow::showMenuBarSwitch() {
    const QSignalBlocker block(menuBarSwitch_);
    menuBarSwitch_->setChecked(model_.showMenuBarExtra());
}

void SettingsWindow::showUpdater() {
    const VarnelUpdater& updater = model_.updater();
    {
        const QSignalBlocker block(automaticChecks_);
        automaticChecks_->setChecked(updater.automaticallyChecksForUpdates());
    }
    const auto& startupError = updater.startupError();
    automaticChecks_->setEnabled(!startupError);
    checkNow_->setEnabled(updater.canCheckForUpdates());
    updaterNote_->setVisible(bool(startupError));
    updaterNote_->setText(startupError ? QString::fromStdString(*startupError) : QString());
}

void SettingsWindow::copyConfiguration() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString configuration = QString::fromStdString(model_.mcpConfiguration());
    clipboard->clear();
    clipboard->setText(configuration);
    configuration_->setText(configuration);
    copied_ = true;
    copyButton_->setText(QStringLiteral("Copied"));
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The "Updated" age and the assistant path are read afresh whenever the window shows.
    showTradeSkillMaster();
    configuration_->setText(QString::fromStdString(model_.mcpConfiguration()));
}

}  // namespace hoardwell
