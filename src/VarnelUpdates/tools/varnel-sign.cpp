// Makes the signing key pair and signs update archives and feeds for publishing a release.

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Platform/Files.h"
#include "Platform/Numbers.h"
#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/UpdateFramework/TarArchive.h"

using namespace hoardwell;
using namespace hoardwell::updates;

namespace {

// Printed to standard error, with exit code 2, whenever the first argument names no command or the
// argument count doesn't match that command.
constexpr const char* usage =
    "usage:\n"
    "  varnel-sign generate-key SECRET-KEY-FILE      write a new key pair's secret key (mode 0600)\n"
    "                                                and print the public key for Info.plist\n"
    "  varnel-sign public-key SECRET-KEY-FILE        print the public key again\n"
    "  varnel-sign archive BUNDLE.app ARCHIVE.tar    pack a bundle's contents as an update archive\n"
    "  varnel-sign sign-archive SECRET-KEY-FILE ARCHIVE.tar\n"
    "                                                print the archive's \"length\" and \"signature\"\n"
    "  varnel-sign sign-feed SECRET-KEY-FILE ITEMS.json FEED.json\n"
    "                                                wrap an items document into a signed feed\n";

// Carries a message to main, which prints it after "varnel-sign: " and exits with 1.
struct Failure {
    std::string message;
};

std::string secretKey(const std::string& file) {
    std::string text = readFile(file);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto key = decodeBase64(text);
    // The decoded key must be exactly 64 bytes; bad Base64 and wrong lengths both end here with
    // the file's name in the message.
    if (!key || key->size() != 64) throw Failure{file + " holds no secret signing key."};
    return *key;
}

// Takes the public key as the last 32 of the secret key's 64 bytes. sign-feed passes the same
// slice to readFeed.
std::string publicKeyOf(const std::string& secret) { return encodeBase64(secret.substr(32)); }

void writeNewPrivateFile(const std::string& path, const std::string& bytes) {
    // O_EXCL makes open fail if the path already exists, so an existing key file is never
    // overwritten. Mode 0600 applies only to the file created here.
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) throw Failure{path + ": " + std::generic_category().message(errno)};
    // Does a single write, so a short write counts as failure. The descriptor is still closed
    // before the throw.
    bool complete = ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (::close(descriptor) != 0 || !complete) throw Failure{path + ": the key couldn't be written."};
}

int run(const std::vector<std::string>& arguments) {
    if (arguments.size() == 2 && arguments[0] == "generate-key") {
        auto pair = makeSigningKeyPair();
        // Writes the key file before printing the public key, so when the file can't be created
        // nothing is printed.
        writeNewPrivateFile(arguments[1], encodeBase64(pair.secretKey) + "\n");
        std::cout << encodeBase64(pair.publicKey) << "\n";
        return 0;
    }
    if (arguments.size() == 2 && arguments[0] == "public-key") {
        std::cout << publicKeyOf(secretKey(arguments[1])) << "\n";
        return 0;
    }
    if (arguments.size() == 3 && arguments[0] == "archive") {
        TarWriter writer;
        writer.addFolder(arguments[1]);
        writeFileAtomically(arguments[2], writer.finish());
        return 0;
    }
    if (arguments.size() == 3 && arguments[0] == "sign-archive") {
        auto key = secretKey(arguments[1]);
        auto archive = readFile(arguments[2]);
        // Prints two JSON member lines, ready to paste into a feed item. The length is the
        // archive's size in bytes.
        std::cout << "\"length\": " << integerText(static_cast<int64_t>(archive.size())) << ",\n"
                  << "\"signature\": \"" << encodeBase64(*signDetached(archive, key)) << "\"\n";
        return 0;
    }
    if (arguments.size() == 4 && arguments[0] == "sign-feed") {
        auto key = secretKey(arguments[1]);
        auto items = readFile(arguments[2]);
        auto feed = signedFeed(items, key);
        // Reads the freshly signed feed back with the public half of the key before anything is
        // written, so FEED.json is written only after readFeed returns.
        readFeed(*feed, key.substr(32), true);
        writeFileAtomically(arguments[3], *feed);
        return 0;
    }
    std::cerr << usage;
    return 2;
}

}  // namespace

// Exit codes: 0 on success, 2 for a usage error, and 1 after a Failure or any other
// std::exception.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Failure& failure) {
        std::cerr << "varnel-sign: " << failure.message << "\n";
    } catch (const std::exception& failure) {
        std::cerr << "varnel-sign: " << failure.what() << "\n";
    }
    return 1;
}
