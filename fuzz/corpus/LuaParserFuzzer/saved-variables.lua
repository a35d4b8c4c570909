SyndicatorDB = {
	["Version"] = 1,
	["Characters"] = {
		["Brannoc-Silvermoon"] = {
			["details"] = { ["faction"] = "Horde", ["money"] = 12345678, },
			["bags"] = { { { ["itemID"] = 210930, ["itemCount"] = 20, ["itemLink"] = "|cffffffff|Hitem:210930::::::::80:::::|h[Bismuth Ore]|h|r" }, {}, }, },
		},
	},
}
TSM_DB = { ["f@Horde - Silvermoon@internalData@money"] = -1.5e3, [42] = true, nested = { "a", 'b', [[long]], nil, 0x1F } }
-- a comment
--[==[ a long comment ]==]
