#include "InventoryCore/SavedVariables/SavedVariablesError.h"

namespace hoardwell {

SavedVariablesError SavedVariablesError::missingSyndicator(std::string folderPath) {
    std::string description = "Syndicator.lua was not found in " + folderPath +
                              ". Install the Syndicator addon, log in on each character and type /reload.";
    return SavedVariablesError(Kind::missingSyndicator, std::move(folderPath), "", std::move(description));
}

SavedVariablesError SavedVariablesError::unreadable(std::string fileName, std::string reason) {
    std::string description = fileName + " could not be read: " + reason;
    return SavedVariablesError(Kind::unreadable, std::move(fileName), std::move(reason), std::move(description));
}

}  // namespace hoardwell
