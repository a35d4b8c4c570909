-- Counts what the SavedVariables reader should find in the real addon files, using stock
-- Lua to load them and a CBOR decoder of its own. Usage:
--   lua5.4 tests/tools/count_realdata.lua <Syndicator.lua> <Auctionator.lua>

local function isInteger(value)
  return type(value) == "number" and value == math.floor(value) and math.abs(value) < 9e18
end

local function sequence(value)
  if type(value) ~= "table" then return {} end
  local keys = {}
  for key in pairs(value) do
    if math.type(key) == "integer" and key >= 1 then keys[#keys + 1] = key end
  end
  table.sort(keys)
  local items = {}
  for _, key in ipairs(keys) do items[#items + 1] = value[key] end
  return items
end

local function countRecords(slots)
  local count = 0
  for _, slot in ipairs(slots) do
    if type(slot) == "table" and isInteger(slot.itemID) and isInteger(slot.itemCount) then count = count + 1 end
  end
  return count
end

local function syndicator(path)
  dofile(path)
  local characters = SYNDICATOR_DATA and SYNDICATOR_DATA.Characters or {}
  local total = 0
  local lines = {}
  for key, entry in pairs(characters) do
    if type(key) == "string" and type(entry) == "table" and type(entry.details) == "table"
        and type(entry.details.character) == "string" then
      total = total + 1
      local bags, bank, mail, auctions = 0, 0, 0, 0
      for _, bag in ipairs(sequence(entry.bags)) do bags = bags + countRecords(sequence(bag)) end
      for _, bag in ipairs(sequence(entry.bank)) do bank = bank + countRecords(sequence(bag)) end
      for _, tab in ipairs(sequence(entry.bankTabs)) do
        if type(tab) == "table" then bank = bank + countRecords(sequence(tab.slots)) end
      end
      mail = countRecords(sequence(entry.mail))
      auctions = countRecords(sequence(entry.auctions))
      lines[#lines + 1] = string.format("character %s|%s bags=%d bank=%d mail=%d auctions=%d money=%s",
        entry.details.character, tostring(entry.details.realm), bags, bank, mail, auctions, tostring(entry.money))
    end
  end
  table.sort(lines)
  print("characters " .. total)
  for _, line in ipairs(lines) do print(line) end
end

-- CBOR, enough for Auctionator's chunks. Maps are {map = {...}}, arrays {array = {...}}.
local decode

local function argument(s, pos, info)
  if info < 24 then return info, pos end
  if info == 24 then return s:byte(pos), pos + 1 end
  if info == 25 then return string.unpack(">I2", s, pos) end
  if info == 26 then return string.unpack(">I4", s, pos) end
  if info == 27 then return string.unpack(">i8", s, pos) end
  if info == 31 then return nil, pos end
  error("reserved additional info at " .. pos)
end

local function half(bits)
  local sign = (bits >> 15) == 1 and -1 or 1
  local exponent = (bits >> 10) & 31
  local fraction = bits & 1023
  if exponent == 0 then return sign * fraction * 2.0 ^ -24 end
  if exponent == 31 then return fraction == 0 and sign * math.huge or 0 / 0 end
  return sign * (1 + fraction / 1024) * 2.0 ^ (exponent - 15)
end

local function keyText(key)
  if math.type(key) == "integer" then return string.format("%d", key) end
  if type(key) == "string" then return key end
  if type(key) == "boolean" then return tostring(key) end
  if type(key) == "number" then return tostring(key) end
  return ""
end

decode = function(s, pos)
  local initial = s:byte(pos)
  assert(initial, "unexpected end")
  local major, info = initial >> 5, initial & 31
  pos = pos + 1
  if major == 7 then
    if info == 20 then return false, pos end
    if info == 21 then return true, pos end
    if info == 22 or info == 23 then return nil, pos end
    if info == 25 then local bits; bits, pos = string.unpack(">I2", s, pos); return half(bits), pos end
    if info == 26 then return string.unpack(">f", s, pos) end
    if info == 27 then return string.unpack(">d", s, pos) end
    error("unsupported simple value " .. info)
  end
  local arg
  arg, pos = argument(s, pos, info)
  if major == 0 then return arg, pos end
  if major == 1 then return -1 - arg, pos end
  if major == 2 or major == 3 then
    if arg then return s:sub(pos, pos + arg - 1), pos + arg end
    local parts = {}
    while s:byte(pos) ~= 0xFF do
      local length
      length, pos = argument(s, pos + 1, s:byte(pos) & 31)
      parts[#parts + 1] = s:sub(pos, pos + length - 1)
      pos = pos + length
    end
    return table.concat(parts), pos + 1
  end
  if major == 4 then
    local items, value = {}, nil
    local i = 0
    while (arg and i < arg) or (not arg and s:byte(pos) ~= 0xFF) do
      value, pos = decode(s, pos)
      i = i + 1
      items[i] = value
    end
    return {array = items}, arg and pos or pos + 1
  end
  if major == 5 then
    local pairsFound, key, value = {}, nil, nil
    local i = 0
    while (arg and i < arg) or (not arg and s:byte(pos) ~= 0xFF) do
      key, pos = decode(s, pos)
      value, pos = decode(s, pos)
      i = i + 1
      pairsFound[keyText(key)] = value == nil and {null = true} or value
    end
    return {map = pairsFound}, arg and pos or pos + 1
  end
  return decode(s, pos) -- tag
end

local function dayCount(value)
  if type(value) ~= "table" or not value.map then return 0 end
  local count = 0
  for key, amount in pairs(value.map) do
    if key:match("^[+-]?%d+$") and math.tointeger(tonumber(key)) and isInteger(amount) then count = count + 1 end
  end
  return count
end

local function addChunk(chunk, entries)
  local top = decode(chunk, 1)
  if type(top) ~= "table" or not top.map then return end
  for key, value in pairs(top.map) do
    if type(value) == "string" then value = decode(value, 1) end
    if type(value) == "table" and value.map then entries[key] = value.map end
  end
end

local function auctionator(path)
  dofile(path)
  local lines = {}
  for houseKey, house in pairs(AUCTIONATOR_PRICE_DATABASE or {}) do
    if type(houseKey) == "string" and houseKey:sub(1, 2) ~= "__" then
      local entries, listed = {}, false
      if type(house) == "string" then
        listed = true
        addChunk(house, entries)
      elseif type(house) == "table" then
        listed = true
        if house.serialized == true then
          for _, chunk in ipairs(sequence(house)) do
            if type(chunk) == "string" then addChunk(chunk, entries) end
          end
        end
      end
      if listed then
        local count, history, available, latest = 0, 0, 0, 0
        for _, entry in pairs(entries) do
          count = count + 1
          history = history + dayCount(entry.h)
          available = available + dayCount(entry.a)
          if isInteger(entry.m) then latest = latest + 1 end
        end
        lines[#lines + 1] = string.format("house %s entries=%d history=%d available=%d latest=%d",
          houseKey, count, history, available, latest)
      end
    end
  end
  table.sort(lines)
  for _, line in ipairs(lines) do print(line) end
  local vendor = 0
  for key, price in pairs(AUCTIONATOR_VENDOR_PRICE_CACHE or {}) do
    if type(key) == "string" and key:match("^[+-]?%d+$") and isInteger(price) then vendor = vendor + 1 end
  end
  print("vendorPrices " .. vendor)
end

syndicator(arg[1])
auctionator(arg[2])
