// The program's style: the desktop style's own toolbar arrows, loaded when first drawn.

#include <QApplication>
#include <QStyle>
#include <QTest>

#include "App/Theme/ProgramStyle.h"

using namespace hoardwell;

class ProgramStyleTest : public QObject {
    Q_OBJECT

private slots:
    void drawsTheDesktopStylesIcons() {
        ProgramStyle style;
        QStyle* desktop = QApplication::style();
        for (const QStyle::StandardPixmap icon :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
              QStyle::SP_DialogOkButton}) {
            const QIcon ours = style.standardIcon(icon);
            QVERIFY(!ours.isNull());
            for (const int side : {16, 32}) {
                QCOMPARE(ours.actualSize(QSize(side, side)), desktop->standardIcon(icon).actualSize(QSize(side, side)));
                QCOMPARE(ours.pixmap(side, side).toImage(), desktop->standardIcon(icon).pixmap(side, side).toImage());
            }
        }
    }
};

QTEST_MAIN(ProgramStyleTest)
#include "ProgramStyleTest.moc"
