/*
 * Checks the app's display helpers against fixed inputs: decision looks, item quality colours,
 * sort keys, the holdings summary, money, trend percentages, relative dates and times of day.
 * Colours are compared by Theme member pointer, or by their packed RGB within one step of 255.
 * Date cases use fixedNow both as the base of the shown moment and as the reference, so each
 * result depends only on the offset. Cases that change the default QLocale set en_US back before
 * they compare, so a failed comparison can't leave another locale behind for later cases.
 */
#include <QLocale>
#include <QtTest>
#include <cmath>
#include <limits>

#include "App/Format/DateText.h"
#include "App/Format/DecisionLook.h"
#include "App/Format/ItemFormat.h"
#include "App/Format/StyledText.h"

using namespace hoardwell;

namespace {

// 2026-12-16 12:00:00 UTC, 13:00 in Stockholm.
constexpr Date fixedNow{1797422400};

// Builds an item that has only holdings set, which is all whereText reads in these cases.
ValuedItem itemWith(std::vector<Holding> holdings) {
    ValuedItem item;
    item.holdings = std::move(holdings);
    return item;
}

// Whether a 0xRRGGBB value is the sRGB triple to within one step of 255.
bool matches(uint32_t rgb, double red, double green, double blue) {
    const double channels[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        // Channel i comes from bits 16 - 8i, so red is bits 16–23, green 8–15 and blue 0–7. For
        // example, 0x1E in the red byte is 30, and 0.12 × 255 = 30.6 is within 1 of it.
        const int value = static_cast<int>(rgb >> (16 - 8 * i) & 0xFF);
        if (std::fabs(value - channels[i] * 255) > 1) return false;
    }
    return true;
}

}  // namespace

class FormatTests : public QObject {
    Q_OBJECT

private slots:
    void decisionLookTable() {
        struct Row {
            std::optional<Decision> decision;
            const char* title;
            const char* symbol;
            ColorRole color;
        };
        // The nullopt row is the "All Items" look, and it has no colour role (nullptr).
        const Row rows[] = {
            {Decision::sell, "Sell now", "tag", &Theme::accent},
            {Decision::hold, "Hold for raids", "hourglass", &Theme::warning},
            {Decision::keep, "Keep", "archivebox", &Theme::keep},
            {Decision::vendor, "Vendor", "cart", &Theme::muted},
            {Decision::soulbound, "Soulbound", "lock", &Theme::muted},
            {std::nullopt, "All Items", "tray", nullptr},
        };
        for (const Row& row : rows) {
            const DecisionLook& look = decisionLook(row.decision);
            QCOMPARE(look.title, QString::fromLatin1(row.title));
            QCOMPARE(look.symbol, QString::fromLatin1(row.symbol));
            QVERIFY(look.color == row.color);
        }
    }

    void qualityColours() {
        Theme theme;
        ValuedItem item;
        // Only quality 0 maps to muted.
        for (int64_t quality : {0}) {
            item.quality = quality;
            QCOMPARE(&qualityColor(item, theme), &theme.muted);
        }
        // Qualities outside 2–5 fall back to ink, including 1, 6, 7, negative values and the int64
        // maximum.
        for (int64_t quality : {int64_t{1}, int64_t{6}, int64_t{7}, int64_t{-1}, std::numeric_limits<int64_t>::max()}) {
            item.quality = quality;
            QCOMPARE(&qualityColor(item, theme), &theme.ink);
        }
        struct Row {
            int64_t quality;
            double dark[3];
            double light[3];
        };
        const Row rows[] = {
            {2, {0.12, 1.0, 0.0}, {0.16, 0.5, 0.1}},
            {3, {0.3, 0.64, 1.0}, {0.0, 0.4, 0.78}},
            {4, {0.78, 0.5, 1.0}, {0.55, 0.2, 0.84}},
            {5, {1.0, 0.55, 0.1}, {0.8, 0.4, 0.0}},
        };
        for (const Row& row : rows) {
            item.quality = row.quality;
            const AdaptiveColor& colour = qualityColor(item, theme);
            // The failure message is the quality, so a failing row names itself.
            QVERIFY2(matches(colour.dark, row.dark[0], row.dark[1], row.dark[2]), qPrintable(QString::number(row.quality)));
            QVERIFY2(matches(colour.light, row.light[0], row.light[1], row.light[2]), qPrintable(QString::number(row.quality)));
        }
    }

    void sortKeys() {
        ValuedItem item;
        QCOMPARE(sortUnit(item), int64_t{0});
        QCOMPARE(sortTrend(item), 0.0);
        // With a unit price and no 7-day average the trend stays 0.
        item.unitPrice = 150;
        QCOMPARE(sortUnit(item), int64_t{150});
        QCOMPARE(sortTrend(item), 0.0);
        for (int64_t average : {int64_t{0}, int64_t{-100}}) {
            item.average7d = average;
            QCOMPARE(sortTrend(item), 0.0);
        }
        item.average7d = 100;
        // 0.5 matches 150 / 100 - 1. A zero or negative average, or a missing unit price, gives 0.
        QCOMPARE(sortTrend(item), 0.5);
        item.unitPrice.reset();
        QCOMPARE(sortTrend(item), 0.0);
    }

    void whereTextGroupsByCharacter() {
        QCOMPARE(whereText(itemWith({})), QString());
        QCOMPARE(whereText(itemWith({{"Brannoc", ItemPlace::bank, 12}})), QStringLiteral("Brannoc: Bank 12"));
        // Characters appear in the order they first show up. Each character's places are joined
        // with ", ", and characters are separated by " · ".
        QCOMPARE(whereText(itemWith({{"A", ItemPlace::bags, 3}, {"B", ItemPlace::mail, 1}, {"A", ItemPlace::bank, 2}})),
                 QStringLiteral("A: Bags 3, Bank 2 \u00B7 B: Mail 1"));
        // Duplicate places stay separate entries and are not summed.
        QCOMPARE(whereText(itemWith({{"Ysolde", ItemPlace::auctions, 20}, {"Ysolde", ItemPlace::auctions, 1000000}})),
                 QStringLiteral("Ysolde: Auctions 20, Auctions 1000000"));
    }

    void moneyTexts() {
        // An absent amount is a muted dash. The third field (true here) asks for monospaced
        // digits.
        QCOMPARE(moneyText(std::nullopt), (StyledText{QStringLiteral("-"), &Theme::muted, true}));
        QCOMPARE(moneyText(0), (StyledText{QStringLiteral("0c"), &Theme::ink, true}));
        // 12345 copper = 1 × 10000 + 23 × 100 + 45.
        QCOMPARE(moneyText(12345), (StyledText{QStringLiteral("1g 23s 45c"), &Theme::ink, true}));
        // Amounts of 10 gold or more drop the copper: 123456 shows as 12g 34s, and the 56c is left
        // out.
        QCOMPARE(moneyText(123456).text, QStringLiteral("12g 34s"));
        QCOMPARE(moneyText(std::numeric_limits<int64_t>::min()).text, QStringLiteral("-922337203685477g 58s"));
    }

    void trendTexts_data() {
        QTest::addColumn<double>("trend");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("role");
        const double infinity = std::numeric_limits<double>::infinity();
        // Percentages round half away from zero, so 0.125 and -0.125 give ±13 and 0.005 gives +1.
        // Tiny values show "0%", never "-0%".
        QTest::newRow("12.5 % rounds up") << 0.125 << "+13%" << "rising";
        QTest::newRow("-12.5 % rounds away") << -0.125 << "-13%" << "falling";
        QTest::newRow("tiny rise") << 0.001 << "0%" << "muted";
        QTest::newRow("tiny fall, no minus zero") << -0.001 << "0%" << "muted";
        QTest::newRow("zero") << 0.0 << "0%" << "muted";
        QTest::newRow("minus zero") << -0.0 << "0%" << "muted";
        QTest::newRow("5 % rises") << 0.05 << "+5%" << "rising";
        // Colour follows the rounded percentage, with a threshold of 5: 0.045 rounds to 5 and
        // counts as rising, while 0.04 stays muted.
        QTest::newRow("4 % stays muted") << 0.04 << "+4%" << "muted";
        QTest::newRow("-5 % falls") << -0.05 << "-5%" << "falling";
        QTest::newRow("-4 % stays muted") << -0.04 << "-4%" << "muted";
        QTest::newRow("0.78 % shows +1") << 0.0078125 << "+1%" << "muted";
        QTest::newRow("half a percent") << 0.005 << "+1%" << "muted";
        QTest::newRow("minus half a percent") << -0.005 << "-1%" << "muted";
        QTest::newRow("4.5 % colours as 5") << 0.045 << "+5%" << "rising";
        QTest::newRow("-4.5 % colours as -5") << -0.045 << "-5%" << "falling";
        // 9.2e16 × 100 = 9.2e18, which is still below 2^63 ≈ 9.22e18.
        QTest::newRow("largest that fits") << 9.2e16 << "+9200000000000000000%" << "rising";
        QTest::newRow("1e30") << 1e30 << "-" << "muted";
        QTest::newRow("-1e30") << -1e30 << "-" << "muted";
        // A percentage of 2^63 no longer fits in int64. It shows as a muted dash, like huge and
        // non-finite trends.
        QTest::newRow("2^63 percent") << 9223372036854775808.0 / 100 << "-" << "muted";
        QTest::newRow("not a number") << std::nan("") << "-" << "muted";
        QTest::newRow("infinity") << infinity << "-" << "muted";
        QTest::newRow("minus infinity") << -infinity << "-" << "muted";
    }

    void trendTexts() {
        QFETCH(double, trend);
        QFETCH(QString, text);
        QFETCH(QString, role);
        const StyledText styled = trendText(trend);
        QCOMPARE(styled.text, text);
        // Maps the role names from the data table to Theme member pointers.
        const std::map<QString, ColorRole> roles{
            {"rising", &Theme::rising}, {"falling", &Theme::falling}, {"muted", &Theme::muted}};
        QVERIFY(styled.color == roles.at(role));
        // Every row except the dash expects monospaced digits.
        QCOMPARE(styled.monospacedDigits, text != "-");
    }

    void absentTrendIsADash() { QCOMPARE(trendText(std::nullopt), (StyledText{QStringLiteral("-"), &Theme::muted, false})); }

    void relativeTexts_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("text");
        // Any future offset reads as "now", from a minute up to infinity, and so does NaN. Past
        // offsets under a second also read as "now".
        QTest::newRow("now") << 0.0 << "now";
        QTest::newRow("half a second ago") << -0.5 << "now";
        QTest::newRow("a minute ahead reads as now") << 60.0 << "now";
        QTest::newRow("a year ahead reads as now") << 366 * 86400.0 << "now";
        QTest::newRow("30 seconds") << -30.0 << "30 seconds ago";
        QTest::newRow("5 minutes") << -300.0 << "5 minutes ago";
        QTest::newRow("one hour") << -3600.0 << "1 hour ago";
        QTest::newRow("23 hours") << -23 * 3600.0 << "23 hours ago";
        // 25 hours back reads as "yesterday" rather than a count of hours, and a week back reads
        // as "last week".
        QTest::newRow("25 hours") << -25 * 3600.0 << "yesterday";
        QTest::newRow("2 days") << -2 * 86400.0 << "2 days ago";
        QTest::newRow("a week") << -7 * 86400.0 << "last week";
        QTest::newRow("two years") << -2 * 365 * 86400.0 << "2 years ago";
        QTest::newRow("1e30 ahead") << 1e30 << "now";
        QTest::newRow("not a number") << std::nan("") << "now";
        QTest::newRow("infinity ahead") << std::numeric_limits<double>::infinity() << "now";
    }

    void relativeTexts() {
        QFETCH(double, offset);
        QFETCH(QString, text);
        QCOMPARE(relativeText(fixedNow.adding(offset), fixedNow), text);
    }

    void farPastStillReadsAsPast() {
        // Even an unrepresentably far past must produce some text.
        for (double offset : {-1e30, -std::numeric_limits<double>::infinity()}) {
            const QString text = relativeText(fixedNow.adding(offset), fixedNow);
            QVERIFY2(!text.isEmpty(), qPrintable(QString::number(offset)));
        }
        QVERIFY(relativeText(fixedNow.adding(-1e30), fixedNow).endsWith(QStringLiteral(" ago")));
    }

    void eitherWayNamesTheFuture() {
        // Unlike relativeText, this helper names future moments: +42 minutes gives "in 42 minutes"
        // and +26 hours gives "tomorrow".
        QCOMPARE(relativeTextEitherWay(fixedNow.adding(42 * 60), fixedNow), QStringLiteral("in 42 minutes"));
        QCOMPARE(relativeTextEitherWay(fixedNow.adding(-42 * 60), fixedNow), QStringLiteral("42 minutes ago"));
        QCOMPARE(relativeTextEitherWay(fixedNow.adding(26 * 3600), fixedNow), QStringLiteral("tomorrow"));
    }

    void posixLocaleWordsLikeEnglish() {
        QLocale::setDefault(QLocale::c());
        const QString hour = relativeText(fixedNow.adding(-3600), fixedNow);
        const QString minutes = relativeText(fixedNow.adding(-300), fixedNow);
        // en_US is restored before comparing, because a failed QCOMPARE returns at once and would
        // leave the C locale as the default.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QCOMPARE(hour, QStringLiteral("1 hour ago"));
        QCOMPARE(minutes, QStringLiteral("5 minutes ago"));
    }

    // C and POSIX word times like en_US_POSIX, as the relative dates do: no seconds.
    void timeOfDayInTheLocalesShortForm_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("C") << QLocale::c() << "1:05 PM";
        QTest::newRow("POSIX") << QLocale(QStringLiteral("POSIX")) << "1:05 PM";
        QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << "1:05 PM";
        QTest::newRow("en_GB") << QLocale(QStringLiteral("en_GB")) << "13:05";
    }
    void timeOfDayInTheLocalesShortForm() {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        // The moment is 5 minutes 7 seconds past fixedNow, and every expected text shows the
        // minute but not the seconds.
        const QString shown = timeOfDayText(fixedNow.adding(5 * 60 + 7));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QCOMPARE(shown, text);
    }

    void timeOfDayOfAnUnrepresentableMomentIsEmpty() {
        // NaN and 1e30 moments give an empty string.
        QCOMPARE(timeOfDayText(Date{std::nan("")}), QString());
        QCOMPARE(timeOfDayText(Date{1e30}), QString());
    }
};

// Runs without a widget application, because these helpers don't need one.
QTEST_GUILESS_MAIN(FormatTests)
#include "FormatTests.moc"
