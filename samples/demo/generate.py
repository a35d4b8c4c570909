#!/usr/bin/env python3
"""Writes the demo account: a game root with one account's SavedVariables and the
TradeSkillMaster desktop app's AppData.lua, and a price cache of Umbral Market documents
that agree with it.

Every date is relative to one moment, "now" (default 2026-12-01 12:00 UTC, the moment the
tests value the account at). Run it with --now to make a copy whose mail, auctions, scans
and prices are fresh at another moment, for example the current time:

    samples/demo/generate.py --now "$(date +%s)" --out /tmp/demo

Characters, realms and the account are invented; item IDs and names look like the game's
common trade goods and consumables.
"""

import argparse
import json
import os
import struct

FIXED_NOW = 1796126400  # 2026-12-01T12:00:00Z
DAY = 86400
HOUR = 3600
AUCTIONATOR_EPOCH = 1577836800  # 2020-01-01T00:00:00Z
REGION = "eu"
ACCOUNT = "DEMOACCOUNT"
MAIN_SET = "emberwatch"
MAIN_HOUSE = 4101

# Item catalogue: id, name, quality, item class, subclass, market price (copper), vendor
# price (copper or None). Prices are a plausible market picture, not real data.
ITEMS = [
    (193050, "Tattered Wildercloth", 1, 7, 5, 460, 12),
    (193922, "Wildercloth", 1, 7, 5, 5900, 25),
    (193923, "Decayed Wildercloth", 1, 7, 5, 2100, 15),
    (173202, "Shrouded Cloth", 1, 7, 5, 2700, 20),
    (224828, "Weavercloth", 1, 7, 5, 9800, 40),
    (2592, "Wool Cloth", 1, 7, 5, 320, 33),
    (4338, "Mageweave Cloth", 1, 7, 5, 410, 25),
    (193208, "Resilient Leather", 1, 7, 6, 3400, 30),
    (193213, "Adamant Scales", 1, 7, 6, 2900, 30),
    (212664, "Stormcharged Leather", 1, 7, 6, 31500, 60),
    (212667, "Gloom Chitin", 1, 7, 6, 47000, 60),
    (189143, "Draconium Ore", 1, 7, 7, 4200, 40),
    (190312, "Khaz'gorite Ore", 1, 7, 7, 16500, 75),
    (190395, "Serevite Ore", 1, 7, 7, 2300, 20),
    (210930, "Bismuth", 1, 7, 7, 12800, 50),
    (210933, "Aqirite", 1, 7, 7, 9900, 50),
    (210936, "Ironclaw Ore", 1, 7, 7, 8700, 50),
    (2772, "Iron Ore", 1, 7, 7, 1450, 150),
    (7911, "Truesilver Ore", 2, 7, 7, 6100, 500),
    (191460, "Hochenblume", 1, 7, 9, 1700, 25),
    (191464, "Saxifrage", 1, 7, 9, 2600, 25),
    (191467, "Bubble Poppy", 1, 7, 9, 3900, 25),
    (191470, "Writhebark", 1, 7, 9, 2200, 25),
    (210796, "Mycobloom", 1, 7, 9, 14200, 45),
    (210799, "Luredrop", 1, 7, 9, 11300, 45),
    (210805, "Blessing Blossom", 1, 7, 9, 19800, 45),
    (190320, "Rousing Fire", 1, 7, 10, 1900, 20),
    (190327, "Rousing Air", 1, 7, 10, 2400, 20),
    (190329, "Rousing Frost", 1, 7, 10, 1600, 20),
    (190315, "Rousing Earth", 1, 7, 10, 1300, 20),
    (194123, "Chromatic Dust", 1, 7, 12, 950, 10),
    (200113, "Resonant Crystal", 3, 7, 12, 36000, 200),
    (219946, "Storm Dust", 1, 7, 12, 5200, 30),
    (197741, "Maybe Meat", 1, 7, 8, 2150, 35),
    (199102, "Hornswog Hunk", 1, 7, 8, 1100, 35),
    (191474, "Draconic Vial", 1, 7, 11, 700, 15),
    (160298, "Durable Flux", 1, 7, 11, 1950, 10),
    (194784, "Glittering Parchment", 1, 7, 11, 3100, 10),
    (198487, "Iridescent Water", 1, 7, 11, 1300, 8),
    (191383, "Elemental Potion of Ultimate Power", 3, 0, 1, 52000, 250),
    (191380, "Refreshing Healing Potion", 1, 0, 1, 8800, 100),
    (212265, "Tempered Potion", 3, 0, 1, 61000, 300),
    (191327, "Iced Phial of Corrupting Rage", 3, 0, 3, 118000, 500),
    (212283, "Flask of Alchemical Chaos", 3, 0, 3, 142000, 500),
    (197784, "Sizzling Seafood Medley", 1, 0, 5, 6400, 125),
    (194261, "Pattern: Vibrant Wildercloth Girdle", 2, 9, 2, 14500, 2500),
    (159, "Refreshing Spring Water", 1, 0, 5, 27, 26),
]
# Items the service never lists: priced by the vendor only, or not at all.
UNLISTED = [
    (201363, "Fractured Gnoll Tooth", 0, None, None, None, 4350),
    (201364, "Cracked Scale Shard", 0, None, None, None, 1890),
    (200070, "Valdrakken Curio Box", 1, None, None, None, None),
]
# Bound items: never priced.
BOUND = [
    (6948, "Hearthstone", 1),
    (193454, "Ashen Vanguard Bracers", 3),
    (204440, "Spark of Shadowflame", 3),
]
CATALOGUE = {row[0]: row for row in ITEMS + UNLISTED}
CATALOGUE.update({row[0]: (row[0], row[1], row[2], None, None, None, None) for row in BOUND})

# Characters: name, realm, faction, class, money, professions, and where their items lie.
# Counts are per stack; "bound" stacks stay with the character.
CHARACTERS = [
    {
        "name": "Brannoc", "realm": "Emberwatch", "faction": "Horde", "class": "WARRIOR", "money": 48213577,
        "professions": {"Mining": (88, 100), "Blacksmithing": (140, 175)},
        "bags": [[(189143, 120), (190312, 14), (210930, 36), (2772, 40), (6948, 1, True), (191460, 80),
                  (191383, 5), (201363, 6)],
                 [(210936, 52), (190320, 35), (190327, 22), (159, 20), (193454, 1, True)]],
        "bank": [[(210933, 48), (212265, 12), (7911, 8), (160298, 60)]],
        "auctions": [(190395, 100, 20 * HOUR), (212664, 20, -6 * HOUR)],
    },
    {
        "name": "Tamsin", "realm": "Duskhaven", "faction": "Alliance", "class": "PRIEST", "money": 15402318,
        "professions": {"Alchemy": (91, 100), "Herbalism": (100, 100)},
        "bags": [[(191464, 64), (191467, 40), (191470, 55), (210796, 18), (191327, 4), (212283, 3),
                  (191380, 20), (6948, 1, True)]],
        "bank": [[(210799, 24), (210805, 9), (191474, 200), (198487, 90), (194784, 30)]],
        "mail": [(210805, 6, 24 * DAY + 5 * HOUR)],
    },
    {
        "name": "Ysolde", "realm": "Emberwatch", "faction": "Horde", "class": "MAGE", "money": 9875420,
        "professions": {"Tailoring": (95, 100), "Enchanting": (74, 100)},
        "bags": [[(193922, 140), (193050, 400), (224828, 12), (2592, 60), (4338, 40), (194261, 1),
                  (204440, 2, True), (6948, 1, True)],
                 [(194123, 220), (200113, 3), (219946, 45), (201364, 11), (200070, 1)]],
        "bankTabs": [("Cloth", [(173202, 80), (193923, 150), (4338, 20)])],
        "mail": [(193922, 60, 2 * DAY + 7 * HOUR), (197784, 10, 27 * DAY)],
    },
    {
        "name": "Korrik", "realm": "Duskhaven", "faction": "Alliance", "class": "DEATHKNIGHT", "money": 2310055,
        "professions": {"Skinning": (100, 100), "Leatherworking": (64, 100)},
        "bags": [[(193208, 75), (193213, 48), (212667, 7), (197741, 30), (199102, 25), (190329, 16),
                  (190315, 40), (6948, 1, True)]],
        "auctions": [(193208, 40, 36 * HOUR)],
    },
]


def jitter(item_id, salt):
    """A repeatable number in [-1, 1) from an item and a salt."""
    return ((item_id * 2654435761 + salt * 40503) % 2000) / 1000.0 - 1.0


def market_price(item_id, salt, spread):
    price = CATALOGUE[item_id][5]
    return max(1, round(price * (1 + spread * jitter(item_id, salt))))


# --- Lua ---------------------------------------------------------------------------------

def lua_string(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def lua(value, indent=0):
    """Lua source in the layout the game writes: one field a line, tabs for nesting."""
    pad = "\t" * (indent + 1)
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        return lua_string(value)
    if isinstance(value, list):
        if not value:
            return "{\n" + "\t" * indent + "}"
        return "{\n" + "".join(pad + lua(v, indent + 1) + ", -- [" + str(i + 1) + "]\n"
                               for i, v in enumerate(value)) + "\t" * indent + "}"
    if isinstance(value, dict):
        lines = []
        for key, v in value.items():
            name = "[" + (lua_string(key) if isinstance(key, str) else str(key)) + "]"
            lines.append(pad + name + " = " + lua(v, indent + 1) + ",\n")
        return "{\n" + "".join(lines) + "\t" * indent + "}"
    raise TypeError(value)


def lua_bytes(data):
    """A Lua string literal holding arbitrary bytes, as Auctionator's serialiser leaves them."""
    out = ['"']
    for byte in data:
        char = chr(byte)
        if char in '"\\' or byte < 32 or byte > 126:
            out.append("\\%03d" % byte)
        else:
            out.append(char)
    out.append('"')
    return "".join(out)


# --- CBOR (the subset Auctionator writes) ------------------------------------------------

def cbor_head(major, value):
    if value < 24:
        return bytes([major << 5 | value])
    if value < 0x100:
        return bytes([major << 5 | 24, value])
    if value < 0x10000:
        return bytes([major << 5 | 25]) + struct.pack(">H", value)
    if value < 0x100000000:
        return bytes([major << 5 | 26]) + struct.pack(">I", value)
    return bytes([major << 5 | 27]) + struct.pack(">Q", value)


def cbor(value):
    if isinstance(value, int):
        return cbor_head(0, value) if value >= 0 else cbor_head(1, -1 - value)
    if isinstance(value, str):
        data = value.encode("utf-8")
        return cbor_head(3, len(data)) + data
    if isinstance(value, dict):
        return cbor_head(5, len(value)) + b"".join(cbor(k) + cbor(v) for k, v in value.items())
    raise TypeError(value)


# --- The account -------------------------------------------------------------------------

def item_link(item_id):
    _, name, quality, *_ = CATALOGUE[item_id]
    return "|cnIQ%d:|Hitem:%d::::::::80:::::::::|h[%s]|h|r" % (quality, item_id, name)


def stack(item_id, count, **extra):
    entry = {
        "itemID": item_id,
        "itemCount": count,
        "quality": CATALOGUE[item_id][2],
        "itemLink": item_link(item_id),
    }
    entry.update(extra)
    return entry


def slot(item_id, count, bound=False):
    return stack(item_id, count, isBound=bound)


def bag(slots):
    # Real bags have empty slots among the full ones.
    out = []
    for index, entry in enumerate(slots):
        out.append(slot(*entry))
        if index % 3 == 2:
            out.append({})
    return out


def letter(item_id, count, expires_at):
    return stack(item_id, count, expirationTime=expires_at)


def syndicator(now):
    characters = {}
    for character in CHARACTERS:
        entry = {
            "details": {
                "character": character["name"],
                "realm": character["realm"],
                "faction": character["faction"],
                "className": character["class"],
            },
            "money": character["money"],
            "bags": [bag(b) for b in character.get("bags", [])],
            "bank": [bag(b) for b in character.get("bank", [])],
            "mail": [letter(i, c, now + offset) for i, c, offset in character.get("mail", [])],
            "auctions": [letter(i, c, now + offset) for i, c, offset in character.get("auctions", [])],
        }
        if "bankTabs" in character:
            entry["bankTabs"] = [{"name": name, "slots": bag(slots)} for name, slots in character["bankTabs"]]
        characters[character["name"] + "-" + character["realm"].replace(" ", "")] = entry
    return ("SYNDICATOR_CONFIG = " + lua({"debug": False}) + "\n"
            + "SYNDICATOR_DATA = " + lua({"Version": 2, "Characters": characters}) + "\n")


def trade_skill_master(now):
    db = {"_version": 87}
    for character in CHARACTERS:
        key = "c@%s - %s@internalData@playerProfessions" % (character["name"], character["realm"])
        db[key] = {name: {"level": level, "maxLevel": maximum}
                   for name, (level, maximum) in character["professions"].items()}
    return "TradeSkillMasterDB = " + lua(db) + "\n"


def auctionator_day(moment):
    return (moment - AUCTIONATOR_EPOCH) // DAY


def auctionator(now):
    """Own scans of the main house on five of the last seven days, a few of the other
    realm's, and the vendor prices Auctionator has seen."""
    latest = auctionator_day(now) - 1
    scan_days = [latest - 6, latest - 5, latest - 3, latest - 1, latest]

    def house(item_ids, salt):
        entries = {}
        for item_id in item_ids:
            history = {str(day): market_price(item_id, salt + day % 7, 0.08) for day in scan_days}
            available = {str(day): 20 + (item_id + day) % 400 for day in scan_days}
            entries[str(item_id)] = {"m": history[str(latest)], "h": history, "a": available}
        keys = list(entries)
        half = len(keys) // 2
        # Auctionator writes a large house in several chunks.
        return [cbor({k: entries[k] for k in keys[:half]}), cbor({k: entries[k] for k in keys[half:]})]

    listed = [row[0] for row in ITEMS]
    houses = {
        "Emberwatch Horde": house(listed, 11),
        "Duskhaven Alliance": house(listed[:12], 29),
    }
    lines = ["AUCTIONATOR_PRICE_DATABASE = {", '\t["__dbversion"] = 6,']
    for key, chunks in houses.items():
        lines.append("\t[%s] = {" % lua_string(key))
        lines.append('\t\t["serialized"] = true,')
        for chunk in chunks:
            lines.append("\t\t" + lua_bytes(chunk) + ",")
        lines.append("\t},")
    lines.append("}")
    vendor = {"__dbversion": 1}
    for item_id, row in sorted(CATALOGUE.items()):
        if row[6] is not None:
            vendor[str(item_id)] = row[6]
    return "\n".join(lines) + "\nAUCTIONATOR_VENDOR_PRICE_CACHE = " + lua(vendor) + "\n"


# --- TradeSkillMaster desktop app ----------------------------------------------------------

def base32(value):
    digits = "0123456789abcdefghijklmnopqrstuv"
    text = ""
    while True:
        value, digit = divmod(value, 32)
        text = digits[digit] + text
        if value == 0:
            return text


def app_data(now):
    """The AppHelper's data lines for the main realm (PvP, Horde) and the region. The
    desktop app prices most but not all items."""
    realm_time = now - 2 * HOUR
    region_time = now - 5 * HOUR
    priced = [row[0] for row in ITEMS if row[0] % 3 != 0]

    def line(tag, key, time, fields, rows):
        data = ",".join("{" + ",".join(['"i:%d"' % item] + values) + "}" for item, values in rows)
        quoted = ",".join('"%s"' % f for f in ["itemString"] + fields)
        return ('select(2, ...).LoadData("%s","%s",[[return {downloadTime=%d,fields={%s},data={%s}}]])'
                % (tag, key, time, quoted, data))

    def price(item_id, salt, spread=0.05):
        return base32(market_price(item_id, salt, spread))

    lines = [
        line("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "PvP-Horde", realm_time, ["marketValue"],
             [(i, [price(i, 3)]) for i in priced]),
        line("AUCTIONDB_NON_COMMODITY_DATA", "PvP-Horde", realm_time, ["minBuyout", "marketValueRecent"],
             [(i, [price(i, 4), price(i, 5)]) for i in priced]),
        line("AUCTIONDB_NON_COMMODITY_HISTORICAL", "PvP-Horde", realm_time, ["historical"],
             [(i, [price(i, 6, 0.15)]) for i in priced]),
        line("AUCTIONDB_REGION_STAT", "Forever-EU", region_time, ["regionMarketValue"],
             [(i, [price(i, 7, 0.1)]) for i in priced]),
        line("AUCTIONDB_REGION_SALE", "Forever-EU", region_time,
             ["regionSale", "regionSoldPerDay", "regionSalePercent"],
             [(i, [price(i, 8, 0.1), base32(100 + i % 9000), base32(20 + i % 480)]) for i in priced]),
    ]
    return "\n".join(lines) + "\n"


# --- Umbral Market documents ---------------------------------------------------------------

def houses_document():
    return {
        "region": REGION,
        "default_set": "duskhaven",
        "sets": [
            {"set": "emberwatch", "label": "Emberwatch", "ruleset": "pvp",
             "houses": {"horde": MAIN_HOUSE, "alliance": MAIN_HOUSE + 1}},
            {"set": "duskhaven", "label": "Duskhaven", "ruleset": "normal",
             "houses": {"horde": 4111, "alliance": 4112}},
            {"set": "cinderfall", "label": "Cinderfall", "ruleset": "rp", "empty": True,
             "houses": {"horde": 4121, "alliance": 4122}},
        ],
    }


def items_document(now, set_id, label, house, salt, spread):
    rows = []
    for item_id, name, quality, item_class, subclass, _, _ in ITEMS:
        market = market_price(item_id, salt, spread)
        minimum = max(1, round(market * (0.93 + 0.05 * jitter(item_id, salt + 1))))
        quantity = 5 + (item_id * 7) % 30000
        change = round(12 * jitter(item_id, salt + 2), 2)
        sold = round(abs(jitter(item_id, salt + 3)) * 900 + 0.5, 1)
        rows.append([item_id, name, quality, item_class, subclass, minimum, market, quantity, change, sold])
    return {
        "region": REGION, "set": set_id, "label": label, "faction": "horde", "house": house,
        "scanned": now - 35 * 60,
        "fields": ["id", "name", "q", "cls", "sub", "minp", "mkt", "qty", "chg24", "sold_per_day"],
        "rows": rows,
    }


def history_document(now):
    """Fourteen days of the main house: a gentle drift per item towards today's price."""
    midnight = now - now % DAY
    days = [midnight - (14 - i) * DAY for i in range(14)]
    items = {}
    for item_id, *_ in ITEMS:
        today = market_price(item_id, 11, 0.08)
        drift = 0.7 * jitter(item_id, 17)
        points = []
        for index in range(14):
            share = (14 - index) / 14
            market = max(1, round(today * (1 + drift * share + 0.03 * jitter(item_id, 40 + index))))
            points.append([round(market * 0.95), market])
        items[str(item_id)] = points
    return {"house": MAIN_HOUSE, "days": days, "fields": ["minp", "mkt"], "items": items}


# --- Writing -------------------------------------------------------------------------------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write(text)


def write_json(path, document):
    write(path, json.dumps(document, indent=1, ensure_ascii=False) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--now", type=int, default=FIXED_NOW, help="seconds since 1970 (default: %(default)s)")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder that receives wow-root/ and Prices/ (default: beside this script)")
    arguments = parser.parse_args()
    now, out = arguments.now, arguments.out

    flavor = os.path.join(out, "wow-root", "_retail_")
    saved = os.path.join(flavor, "WTF", "Account", ACCOUNT, "SavedVariables")
    write(os.path.join(saved, "Syndicator.lua"), syndicator(now))
    write(os.path.join(saved, "TradeSkillMaster.lua"), trade_skill_master(now))
    write(os.path.join(saved, "Auctionator.lua"), auctionator(now))
    write(os.path.join(flavor, "Interface", "AddOns", "TradeSkillMaster_AppHelper", "AppData.lua"), app_data(now))

    prices = os.path.join(out, "Prices")
    write_json(os.path.join(prices, "houses-eu.json"), houses_document())
    write_json(os.path.join(prices, "items-eu-emberwatch-horde.json"),
               items_document(now, "emberwatch", "Emberwatch", MAIN_HOUSE, 11, 0.08))
    write_json(os.path.join(prices, "items-eu-duskhaven-horde.json"),
               items_document(now, "duskhaven", "Duskhaven", 4111, 23, 0.35))
    write_json(os.path.join(prices, "history-eu-%d.json" % MAIN_HOUSE), history_document(now))


if __name__ == "__main__":
    main()
