TradeSkillMasterDB = {
	["_version"] = 87,
	["c@Brannoc - Emberwatch@internalData@playerProfessions"] = {
		["Mining"] = {
			["level"] = 88,
			["maxLevel"] = 100,
		},
		["Blacksmithing"] = {
			["level"] = 140,
			["maxLevel"] = 175,
		},
	},
	["c@Tamsin - Duskhaven@internalData@playerProfessions"] = {
		["Alchemy"] = {
			["level"] = 91,
			["maxLevel"] = 100,
		},
		["Herbalism"] = {
			["level"] = 100,
			["maxLevel"] = 100,
		},
	},
	["c@Ysolde - Emberwatch@internalData@playerProfessions"] = {
		["Tailoring"] = {
			["level"] = 95,
			["maxLevel"] = 100,
		},
		["Enchanting"] = {
			["level"] = 74,
			["maxLevel"] = 100,
		},
	},
	["c@Korrik - Duskhaven@internalData@playerProfessions"] = {
		["Skinning"] = {
			["level"] = 100,
			["maxLevel"] = 100,
		},
		["Leatherworking"] = {
			["level"] = 64,
			["maxLevel"] = 100,
		},
	},
}
