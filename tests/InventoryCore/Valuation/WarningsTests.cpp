#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InventoryCore/Valuation/Money.h"
#include "InventoryCore/Valuation/ScopedTimeZone.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Numbers.h"

using namespace hoardwell;
using hoardwell::testing::ScopedTimeZone;
using hoardwell::testing::utcDate;

namespace {

const Date now = utcDate(2026, 12, 16, 12);
constexpr double day = 86400;

InventoryRecord record(ItemPlace place, std::optional<Date> expiresAt, int64_t itemID = 2589,
                       std::string link = "") {
    InventoryRecord r;
    r.itemID = itemID;
    r.count = 1;
    r.name = "Linen Cloth";
    r.link = std::move(link);
    r.place = place;
    r.expiresAt = expiresAt;
    return r;
}

AccountData account(std::vector<InventoryRecord> records, std::string name = "Lyssa") {
    AccountData data;
    CharacterInventory character;
    character.name = std::move(name);
    character.records = std::move(records);
    data.characters.push_back(std::move(character));
    return data;
}

}  // namespace

TEST(Warnings, MailWarningFromFourteenDaysCriticalFromThree) {
    ScopedTimeZone zone("UTC");
    struct Case {
        double inSeconds;
        std::optional<InventoryWarning::Severity> severity;
        const char* days;
    };
    const Case cases[] = {
        {14 * day, InventoryWarning::Severity::warning, "14"},
        {14 * day + 1, std::nullopt, ""},
        {3 * day + 1, InventoryWarning::Severity::warning, "3"},
        {3 * day, InventoryWarning::Severity::critical, "3"},
        {2.5 * day, InventoryWarning::Severity::critical, "2"},
        {600, InventoryWarning::Severity::critical, "0"},
        {1, InventoryWarning::Severity::critical, "0"},
        {0, std::nullopt, ""},
        {-day, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const Date expiry = now.adding(c.inSeconds);
        const auto warnings = Valuator::warnings(account({record(ItemPlace::mail, expiry)}), now, now);
        if (!c.severity) {
            EXPECT_TRUE(warnings.empty()) << c.inSeconds;
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.inSeconds;
        EXPECT_EQ(warnings[0].id, "mail-Lyssa");
        EXPECT_EQ(warnings[0].kind, InventoryWarning::Kind::mailExpiring);
        EXPECT_EQ(warnings[0].severity, *c.severity) << c.inSeconds;
        EXPECT_EQ(warnings[0].message, std::string("Mail for Lyssa starts expiring in ") + c.days + " days (" +
                                           Money::day(expiry) + "). Take the items out of the mailbox.");
        EXPECT_EQ(warnings[0].date, expiry);
    }
}

TEST(Warnings, OneMailWarningAboutTheEarliestLiveMail) {
    ScopedTimeZone zone("UTC");
    const auto warnings = Valuator::warnings(account({record(ItemPlace::mail, now.adding(9 * day)),
                                                      record(ItemPlace::mail, now.adding(-day)),
                                                      record(ItemPlace::mail, std::nullopt),
                                                      record(ItemPlace::mail, now.adding(2 * day)),
                                                      record(ItemPlace::bags, now.adding(day))}),
                                             now, now);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].severity, InventoryWarning::Severity::critical);
    EXPECT_EQ(warnings[0].date, now.adding(2 * day));
    EXPECT_EQ(warnings[0].message, "Mail for Lyssa starts expiring in 2 days (18 Dec). Take the items out of the mailbox.");
}

TEST(Warnings, EndedAuctionsOnePerRecordWithStableIdentifiers) {
    ScopedTimeZone zone("UTC");
    const Date ended = utcDate(2026, 12, 14, 8, 30, 15);
    const auto warnings = Valuator::warnings(
        account({record(ItemPlace::auctions, now),                       // ends right now: ended
                 record(ItemPlace::auctions, now.adding(1)),             // still running
                 record(ItemPlace::auctions, std::nullopt),              // no expiry: never
                 record(ItemPlace::auctions, ended.adding(0.9)),         // fraction is dropped from the id
                 record(ItemPlace::auctions, ended, 15213, "|cff1eff00|Hitem:15213:0:0:0:0:0:1043:0|h[Blade]|h|r")}),
        now, now);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].id, "auction-Lyssa-2589-" + integerText(static_cast<int64_t>(now.secondsSince1970)));
    EXPECT_EQ(warnings[1].id, "auction-Lyssa-2589-1797237015");
    EXPECT_EQ(warnings[2].id, "auction-Lyssa-gr:15213:1043-1797237015");
    EXPECT_EQ(warnings[1].kind, InventoryWarning::Kind::auctionEnded);
    EXPECT_EQ(warnings[1].severity, InventoryWarning::Severity::warning);
    EXPECT_EQ(warnings[1].message, "The auction for Linen Cloth (Lyssa) ended 14 Dec. Check the mailbox: it sold or came back.");
    EXPECT_EQ(warnings[1].date, ended.adding(0.9));
}

TEST(Warnings, PriceWarningComesLast) {
    ScopedTimeZone zone("UTC");
    struct Case {
        std::optional<Date> updatedAt;
        std::optional<const char*> id;
    };
    const Case cases[] = {
        {std::nullopt, "prices-missing"},
        {now.adding(-21600), std::nullopt},
        {now.adding(-21601), "prices-stale"},
        {now.adding(3600), std::nullopt},
        {Date{std::numeric_limits<double>::quiet_NaN()}, "prices-missing"},
    };
    for (const auto& c : cases) {
        const auto warnings = Valuator::warnings(account({record(ItemPlace::auctions, now)}), c.updatedAt, now);
        ASSERT_EQ(warnings.size(), c.id ? 2u : 1u);
        EXPECT_EQ(warnings[0].kind, InventoryWarning::Kind::auctionEnded);
        if (!c.id) continue;
        EXPECT_EQ(warnings[1].id, *c.id);
        EXPECT_EQ(warnings[1].severity, InventoryWarning::Severity::info);
    }
    const auto stale = Valuator::warnings(AccountData{}, now.adding(-day), now);
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].message, "Market prices are from 15 Dec and may be out of date.");
    EXPECT_EQ(stale[0].date, now.adding(-day));
    const auto missing = Valuator::warnings(AccountData{}, std::nullopt, now);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].message, "No market prices yet. Values use your own Auctionator scans only.");
    EXPECT_FALSE(missing[0].date);
    EXPECT_TRUE(Valuator::warnings(AccountData{}, now, now).empty());
}

TEST(Warnings, WarningsKeepCharacterOrder) {
    AccountData data = account({record(ItemPlace::auctions, now.adding(-5)), record(ItemPlace::mail, now.adding(day))},
                               "Brakka");
    CharacterInventory second;
    second.name = "Lyssa";
    second.records = {record(ItemPlace::mail, now.adding(day)), record(ItemPlace::auctions, now.adding(-7))};
    data.characters.push_back(second);
    std::vector<std::string> ids;
    for (const auto& warning : Valuator::warnings(data, std::nullopt, now)) ids.push_back(warning.id);
    const std::string endedA = integerText(static_cast<int64_t>(now.secondsSince1970) - 5);
    const std::string endedB = integerText(static_cast<int64_t>(now.secondsSince1970) - 7);
    EXPECT_EQ(ids, (std::vector<std::string>{"mail-Brakka", "auction-Brakka-2589-" + endedA, "mail-Lyssa",
                                             "auction-Lyssa-2589-" + endedB, "prices-missing"}));
}

TEST(Warnings, AbsurdExpiriesNeitherCrashNorWarnAboutNothing) {
    const auto warnings = Valuator::warnings(
        account({record(ItemPlace::auctions, Date{-1e300}), record(ItemPlace::auctions, Date{std::nan("")}),
                 record(ItemPlace::mail, Date{std::numeric_limits<double>::infinity()}),
                 record(ItemPlace::auctions, Date{-std::numeric_limits<double>::infinity()})}),
        now, now);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].id, "auction-Lyssa-2589--9223372036854775808");
}
