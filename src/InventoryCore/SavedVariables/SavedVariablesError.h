#pragma once

#include <exception>
#include <string>

namespace hoardwell {

// Why a SavedVariables folder could not be read; what() is the text shown to the player.
class SavedVariablesError : public std::exception {
public:
    enum class Kind { missingSyndicator, unreadable };

    static SavedVariablesError missingSyndicator(std::string folderPath);
    static SavedVariablesError unreadable(std::string fileName, std::string reason);

    Kind kind() const { return kind_; }
    // The folder's path for missingSyndicator, the file name for unreadable.
    const std::string& subject() const { return subject_; }
    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const SavedVariablesError& a, const SavedVariablesError& b) {
        return a.kind_ == b.kind_ && a.subject_ == b.subject_ && a.reason_ == b.reason_;
    }

private:
    SavedVariablesError(Kind kind, std::string subject, std::string reason, std::string description)
        : kind_(kind), subject_(std::move(subject)), reason_(std::move(reason)), description_(std::move(description)) {}

    Kind kind_;
    std::string subject_;
    std::string reason_;
    std::string description_;
};

}  // namespace hoardwell
