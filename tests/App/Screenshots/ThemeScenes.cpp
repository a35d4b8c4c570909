// The faction themes on a gallery of standard controls, in both appearances, and the
// faction images at the sizes the desktop shows them.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "App/Theme/ThemeBackdrop.h"
#include "SceneRegistry.h"

namespace hoardwell::screenshots {
namespace {

QPixmap drawSvg(const QString& path, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer renderer(path);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QLabel* pictureLabel(const QPixmap& pixmap) {
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

QWidget* swatches(const Theme& theme) {
    const std::pair<const char*, const AdaptiveColor*> roles[] = {
        {"canvas", &theme.canvas}, {"sidebar", &theme.sidebar}, {"paper", &theme.paper},   {"raised", &theme.raised},
        {"ink", &theme.ink},       {"body", &theme.body},       {"muted", &theme.muted},   {"rule", &theme.rule},
        {"accent", &theme.accent}, {"control", &theme.control}, {"warning", &theme.warning}, {"danger", &theme.danger},
        {"keep", &theme.keep},     {"rising", &theme.rising},   {"falling", &theme.falling}};
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    int index = 0;
    for (const auto& [name, color] : roles) {
        QPixmap chip(18, 18);
        chip.fill(color->color());
        auto* label = new QLabel(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(pictureLabel(chip), index / 5, (index % 5) * 2);
        layout->addWidget(label, index / 5, (index % 5) * 2 + 1);
        ++index;
    }
    return grid;
}

void gallery(Shot& shot, Faction faction, bool dark, const QString& name) {
    shot.setDarkAppearance(dark);
    const Theme& theme = Theme::forFaction(faction);
    QWidget root;
    root.resize(900, 600);
    Theme::installOn(&root, theme);
    auto* backdrop = new ThemeBackdrop(false, &root);
    backdrop->resize(root.size());

    auto* content = new QWidget(&root);
    content->resize(root.size());
    auto* layout = new QVBoxLayout(content);
    auto* header = new QHBoxLayout;
    header->addWidget(pictureLabel(drawSvg(theme.emblemPath(), QSize(38, 38))));
    auto* title = new QLabel(QStringLiteral("Hoardwell — %1").arg(QString::fromLatin1(displayName(faction).data())));
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title, 1);
    layout->addLayout(header);
    layout->addWidget(swatches(theme));

    auto* controls = new QGridLayout;
    auto* check = new QCheckBox(QStringLiteral("Show in menu bar"));
    check->setChecked(true);
    controls->addWidget(check, 0, 0);
    controls->addWidget(new QCheckBox(QStringLiteral("Unchecked")), 0, 1);
    auto* radio = new QRadioButton(QStringLiteral("Europe"));
    radio->setChecked(true);
    controls->addWidget(radio, 0, 2);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Let the app decide"), QStringLiteral("Sell now")});
    controls->addWidget(combo, 1, 0);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Filter items"));
    controls->addWidget(field, 1, 1);
    controls->addWidget(new QSpinBox, 1, 2);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(60);
    controls->addWidget(slider, 2, 0);
    auto* progress = new QProgressBar;
    progress->setValue(40);
    controls->addWidget(progress, 2, 1);
    controls->addWidget(new QPushButton(QStringLiteral("Refresh")), 2, 2);
    auto* disabled = new QPushButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    controls->addWidget(disabled, 3, 0);
    auto* disabledField = new QLineEdit(QStringLiteral("Disabled text"));
    disabledField->setEnabled(false);
    controls->addWidget(disabledField, 3, 1);
    auto* disabledCheck = new QCheckBox(QStringLiteral("Disabled"));
    disabledCheck->setEnabled(false);
    controls->addWidget(disabledCheck, 3, 2);
    layout->addLayout(controls);

    auto* list = new QListWidget;
    const std::tuple<const char*, const char*, const AdaptiveColor*> rows[] = {
        {"Sell now", "tag", &theme.accent},          {"Hold for raids", "hourglass", &theme.warning},
        {"Keep", "archivebox", &theme.keep},         {"Vendor", "cart", &theme.muted},
        {"Soulbound", "lock", &theme.muted},         {"All Items", "tray", &theme.ink},
        {"Overview", "square.grid.2x2", &theme.accent}, {"Warning", "exclamationmark.triangle.fill", &theme.danger},
    };
    for (const auto& [text, symbol, color] : rows) {
        list->addItem(new QListWidgetItem(symbolIcon(QString::fromLatin1(symbol), color->color()), QString::fromLatin1(text)));
    }
    list->setCurrentRow(1);
    layout->addWidget(list, 1);
    auto* symbols = new QHBoxLayout;
    for (const char* symbol : {"arrow.clockwise", "sidebar.right", "list.bullet", "exclamationmark.triangle",
                               "info.circle", "pin.fill", "cursorarrow.click"}) {
        symbols->addWidget(pictureLabel(symbolPixmap(QString::fromLatin1(symbol), theme.body.color(), 24)));
    }
    symbols->addStretch();
    layout->addLayout(symbols);
    shot.save(&root, name);
}

void factionImages(Shot& shot) {
    QWidget root;
    auto* layout = new QGridLayout(&root);
    int row = 0;
    for (const Faction faction : FactionList::allCases) {
        const Theme& theme = Theme::forFaction(faction);
        int column = 0;
        for (const int size : {16, 32, 128}) {
            layout->addWidget(pictureLabel(theme.dockIcon().pixmap(size, size)), row, column++);
        }
        for (const int size : {16, 22, 32}) {
            layout->addWidget(pictureLabel(theme.menuBarIcon().pixmap(size, size)), row, column++);
        }
        layout->addWidget(pictureLabel(drawSvg(theme.emblemPath(), QSize(64, 64))), row, column++);
        ++row;
    }
    shot.save(&root, QStringLiteral("theme-images"));
}

const SceneRegistration registrations[] = {
    {QStringLiteral("theme-horde-light"), [](Shot& shot) { gallery(shot, Faction::horde, false, QStringLiteral("theme-horde-light")); }},
    {QStringLiteral("theme-horde-dark"), [](Shot& shot) { gallery(shot, Faction::horde, true, QStringLiteral("theme-horde-dark")); }},
    {QStringLiteral("theme-alliance-light"), [](Shot& shot) { gallery(shot, Faction::alliance, false, QStringLiteral("theme-alliance-light")); }},
    {QStringLiteral("theme-alliance-dark"), [](Shot& shot) { gallery(shot, Faction::alliance, true, QStringLiteral("theme-alliance-dark")); }},
    {QStringLiteral("theme-images"), factionImages},
};

}  // namespace
}  // namespace hoardwell::screenshots
