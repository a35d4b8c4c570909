SYNDICATOR_CONFIG = {
	["debug"] = false,
}
SYNDICATOR_DATA = {
	["Version"] = 2,
	["Characters"] = {
		["Brannoc-Emberwatch"] = {
			["details"] = {
				["character"] = "Brannoc",
				["realm"] = "Emberwatch",
				["faction"] = "Horde",
				["className"] = "WARRIOR",
			},
			["money"] = 48213577,
			["bags"] = {
				{
					{
						["itemID"] = 189143,
						["itemCount"] = 120,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:189143::::::::80:::::::::|h[Draconium Ore]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 190312,
						["itemCount"] = 14,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:190312::::::::80:::::::::|h[Khaz'gorite Ore]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 210930,
						["itemCount"] = 36,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:210930::::::::80:::::::::|h[Bismuth]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 2772,
						["itemCount"] = 40,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:2772::::::::80:::::::::|h[Iron Ore]|h|r",
						["isBound"] = false,
					}, -- [5]
					{
						["itemID"] = 6948,
						["itemCount"] = 1,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:6948::::::::80:::::::::|h[Hearthstone]|h|r",
						["isBound"] = true,
					}, -- [6]
					{
						["itemID"] = 191460,
						["itemCount"] = 80,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:191460::::::::80:::::::::|h[Hochenblume]|h|r",
						["isBound"] = false,
					}, -- [7]
					{
					}, -- [8]
					{
						["itemID"] = 191383,
						["itemCount"] = 5,
						["quality"] = 3,
						["itemLink"] = "|cnIQ3:|Hitem:191383::::::::80:::::::::|h[Elemental Potion of Ultimate Power]|h|r",
						["isBound"] = false,
					}, -- [9]
					{
						["itemID"] = 201363,
						["itemCount"] = 6,
						["quality"] = 0,
						["itemLink"] = "|cnIQ0:|Hitem:201363::::::::80:::::::::|h[Fractured Gnoll Tooth]|h|r",
						["isBound"] = false,
					}, -- [10]
				}, -- [1]
				{
					{
						["itemID"] = 210936,
						["itemCount"] = 52,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:210936::::::::80:::::::::|h[Ironclaw Ore]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 190320,
						["itemCount"] = 35,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:190320::::::::80:::::::::|h[Rousing Fire]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 190327,
						["itemCount"] = 22,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:190327::::::::80:::::::::|h[Rousing Air]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 159,
						["itemCount"] = 20,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:159::::::::80:::::::::|h[Refreshing Spring Water]|h|r",
						["isBound"] = false,
					}, -- [5]
					{
						["itemID"] = 193454,
						["itemCount"] = 1,
						["quality"] = 3,
						["itemLink"] = "|cnIQ3:|Hitem:193454::::::::80:::::::::|h[Ashen Vanguard Bracers]|h|r",
						["isBound"] = true,
					}, -- [6]
				}, -- [2]
			},
			["bank"] = {
				{
					{
						["itemID"] = 210933,
						["itemCount"] = 48,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:210933::::::::80:::::::::|h[Aqirite]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 212265,
						["itemCount"] = 12,
						["quality"] = 3,
						["itemLink"] = "|cnIQ3:|Hitem:212265::::::::80:::::::::|h[Tempered Potion]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 7911,
						["itemCount"] = 8,
						["quality"] = 2,
						["itemLink"] = "|cnIQ2:|Hitem:7911::::::::80:::::::::|h[Truesilver Ore]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 160298,
						["itemCount"] = 60,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:160298::::::::80:::::::::|h[Durable Flux]|h|r",
						["isBound"] = false,
					}, -- [5]
				}, -- [1]
			},
			["mail"] = {
			},
			["auctions"] = {
				{
					["itemID"] = 190395,
					["itemCount"] = 100,
					["quality"] = 1,
					["itemLink"] = "|cnIQ1:|Hitem:190395::::::::80:::::::::|h[Serevite Ore]|h|r",
					["expirationTime"] = 1796198400,
				}, -- [1]
				{
					["itemID"] = 212664,
					["itemCount"] = 20,
					["quality"] = 1,
					["itemLink"] = "|cnIQ1:|Hitem:212664::::::::80:::::::::|h[Stormcharged Leather]|h|r",
					["expirationTime"] = 1796104800,
				}, -- [2]
			},
		},
		["Tamsin-Duskhaven"] = {
			["details"] = {
				["character"] = "Tamsin",
				["realm"] = "Duskhaven",
				["faction"] = "Alliance",
				["className"] = "PRIEST",
			},
			["money"] = 15402318,
			["bags"] = {
				{
					{
						["itemID"] = 191464,
						["itemCount"] = 64,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:191464::::::::80:::::::::|h[Saxifrage]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 191467,
						["itemCount"] = 40,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:191467::::::::80:::::::::|h[Bubble Poppy]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 191470,
						["itemCount"] = 55,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:191470::::::::80:::::::::|h[Writhebark]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 210796,
						["itemCount"] = 18,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:210796::::::::80:::::::::|h[Mycobloom]|h|r",
						["isBound"] = false,
					}, -- [5]
					{
						["itemID"] = 191327,
						["itemCount"] = 4,
						["quality"] = 3,
						["itemLink"] = "|cnIQ3:|Hitem:191327::::::::80:::::::::|h[Iced Phial of Corrupting Rage]|h|r",
						["isBound"] = false,
					}, -- [6]
					{
						["itemID"] = 212283,
						["itemCount"] = 3,
						["quality"] = 3,
						["itemLink"] = "|cnIQ3:|Hitem:212283::::::::80:::::::::|h[Flask of Alchemical Chaos]|h|r",
						["isBound"] = false,
					}, -- [7]
					{
					}, -- [8]
					{
						["itemID"] = 191380,
						["itemCount"] = 20,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:191380::::::::80:::::::::|h[Refreshing Healing Potion]|h|r",
						["isBound"] = false,
					}, -- [9]
					{
						["itemID"] = 6948,
						["itemCount"] = 1,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:6948::::::::80:::::::::|h[Hearthstone]|h|r",
						["isBound"] = true,
					}, -- [10]
				}, -- [1]
			},
			["bank"] = {
				{
					{
						["itemID"] = 210799,
						["itemCount"] = 24,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:210799::::::::80:::::::::|h[Luredrop]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 210805,
						["itemCount"] = 9,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:210805::::::::80:::::::::|h[Blessing Blossom]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 191474,
						["itemCount"] = 200,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:191474::::::::80:::::::::|h[Draconic Vial]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 198487,
						["itemCount"] = 90,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:198487::::::::80:::::::::|h[Iridescent Water]|h|r",
						["isBound"] = false,
					}, -- [5]
					{
						["itemID"] = 194784,
						["itemCount"] = 30,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:194784::::::::80:::::::::|h[Glittering Parchment]|h|r",
						["isBound"] = false,
					}, -- [6]
				}, -- [1]
			},
			["mail"] = {
				{
					["itemID"] = 210805,
					["itemCount"] = 6,
					["quality"] = 1,
					["itemLink"] = "|cnIQ1:|Hitem:210805::::::::80:::::::::|h[Blessing Blossom]|h|r",
					["expirationTime"] = 1798218000,
				}, -- [1]
			},
			["auctions"] = {
			},
		},
		["Ysolde-Emberwatch"] = {
			["details"] = {
				["character"] = "Ysolde",
				["realm"] = "Emberwatch",
				["faction"] = "Horde",
				["className"] = "MAGE",
			},
			["money"] = 9875420,
			["bags"] = {
				{
					{
						["itemID"] = 193922,
						["itemCount"] = 140,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:193922::::::::80:::::::::|h[Wildercloth]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 193050,
						["itemCount"] = 400,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:193050::::::::80:::::::::|h[Tattered Wildercloth]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 224828,
						["itemCount"] = 12,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:224828::::::::80:::::::::|h[Weavercloth]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 2592,
						["itemCount"] = 60,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:2592::::::::80:::::::::|h[Wool Cloth]|h|r",
						["isBound"] = false,
					}, -- [5]
					{
						["itemID"] = 4338,
						["itemCount"] = 40,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:4338::::::::80:::::::::|h[Mageweave Cloth]|h|r",
						["isBound"] = false,
					}, -- [6]
					{
						["itemID"] = 194261,
						["itemCount"] = 1,
						["quality"] = 2,
						["itemLink"] = "|cnIQ2:|Hitem:194261::::::::80:::::::::|h[Pattern: Vibrant Wildercloth Girdle]|h|r",
						["isBound"] = false,
					}, -- [7]
					{
					}, -- [8]
					{
						["itemID"] = 204440,
						["itemCount"] = 2,
						["quality"] = 3,
						["itemLink"] = "|cnIQ3:|Hitem:204440::::::::80:::::::::|h[Spark of Shadowflame]|h|r",
						["isBound"] = true,
					}, -- [9]
					{
						["itemID"] = 6948,
						["itemCount"] = 1,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:6948::::::::80:::::::::|h[Hearthstone]|h|r",
						["isBound"] = true,
					}, -- [10]
				}, -- [1]
				{
					{
						["itemID"] = 194123,
						["itemCount"] = 220,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:194123::::::::80:::::::::|h[Chromatic Dust]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 200113,
						["itemCount"] = 3,
						["quality"] = 3,
						["itemLink"] = "|cnIQ3:|Hitem:200113::::::::80:::::::::|h[Resonant Crystal]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 219946,
						["itemCount"] = 45,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:219946::::::::80:::::::::|h[Storm Dust]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 201364,
						["itemCount"] = 11,
						["quality"] = 0,
						["itemLink"] = "|cnIQ0:|Hitem:201364::::::::80:::::::::|h[Cracked Scale Shard]|h|r",
						["isBound"] = false,
					}, -- [5]
					{
						["itemID"] = 200070,
						["itemCount"] = 1,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:200070::::::::80:::::::::|h[Valdrakken Curio Box]|h|r",
						["isBound"] = false,
					}, -- [6]
				}, -- [2]
			},
			["bank"] = {
			},
			["mail"] = {
				{
					["itemID"] = 193922,
					["itemCount"] = 60,
					["quality"] = 1,
					["itemLink"] = "|cnIQ1:|Hitem:193922::::::::80:::::::::|h[Wildercloth]|h|r",
					["expirationTime"] = 1796324400,
				}, -- [1]
				{
					["itemID"] = 197784,
					["itemCount"] = 10,
					["quality"] = 1,
					["itemLink"] = "|cnIQ1:|Hitem:197784::::::::80:::::::::|h[Sizzling Seafood Medley]|h|r",
					["expirationTime"] = 1798459200,
				}, -- [2]
			},
			["auctions"] = {
			},
			["bankTabs"] = {
				{
					["name"] = "Cloth",
					["slots"] = {
						{
							["itemID"] = 173202,
							["itemCount"] = 80,
							["quality"] = 1,
							["itemLink"] = "|cnIQ1:|Hitem:173202::::::::80:::::::::|h[Shrouded Cloth]|h|r",
							["isBound"] = false,
						}, -- [1]
						{
							["itemID"] = 193923,
							["itemCount"] = 150,
							["quality"] = 1,
							["itemLink"] = "|cnIQ1:|Hitem:193923::::::::80:::::::::|h[Decayed Wildercloth]|h|r",
							["isBound"] = false,
						}, -- [2]
						{
							["itemID"] = 4338,
							["itemCount"] = 20,
							["quality"] = 1,
							["itemLink"] = "|cnIQ1:|Hitem:4338::::::::80:::::::::|h[Mageweave Cloth]|h|r",
							["isBound"] = false,
						}, -- [3]
						{
						}, -- [4]
					},
				}, -- [1]
			},
		},
		["Korrik-Duskhaven"] = {
			["details"] = {
				["character"] = "Korrik",
				["realm"] = "Duskhaven",
				["faction"] = "Alliance",
				["className"] = "DEATHKNIGHT",
			},
			["money"] = 2310055,
			["bags"] = {
				{
					{
						["itemID"] = 193208,
						["itemCount"] = 75,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:193208::::::::80:::::::::|h[Resilient Leather]|h|r",
						["isBound"] = false,
					}, -- [1]
					{
						["itemID"] = 193213,
						["itemCount"] = 48,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:193213::::::::80:::::::::|h[Adamant Scales]|h|r",
						["isBound"] = false,
					}, -- [2]
					{
						["itemID"] = 212667,
						["itemCount"] = 7,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:212667::::::::80:::::::::|h[Gloom Chitin]|h|r",
						["isBound"] = false,
					}, -- [3]
					{
					}, -- [4]
					{
						["itemID"] = 197741,
						["itemCount"] = 30,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:197741::::::::80:::::::::|h[Maybe Meat]|h|r",
						["isBound"] = false,
					}, -- [5]
					{
						["itemID"] = 199102,
						["itemCount"] = 25,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:199102::::::::80:::::::::|h[Hornswog Hunk]|h|r",
						["isBound"] = false,
					}, -- [6]
					{
						["itemID"] = 190329,
						["itemCount"] = 16,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:190329::::::::80:::::::::|h[Rousing Frost]|h|r",
						["isBound"] = false,
					}, -- [7]
					{
					}, -- [8]
					{
						["itemID"] = 190315,
						["itemCount"] = 40,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:190315::::::::80:::::::::|h[Rousing Earth]|h|r",
						["isBound"] = false,
					}, -- [9]
					{
						["itemID"] = 6948,
						["itemCount"] = 1,
						["quality"] = 1,
						["itemLink"] = "|cnIQ1:|Hitem:6948::::::::80:::::::::|h[Hearthstone]|h|r",
						["isBound"] = true,
					}, -- [10]
				}, -- [1]
			},
			["bank"] = {
			},
			["mail"] = {
			},
			["auctions"] = {
				{
					["itemID"] = 193208,
					["itemCount"] = 40,
					["quality"] = 1,
					["itemLink"] = "|cnIQ1:|Hitem:193208::::::::80:::::::::|h[Resilient Leather]|h|r",
					["expirationTime"] = 1796256000,
				}, -- [1]
			},
		},
	},
}
