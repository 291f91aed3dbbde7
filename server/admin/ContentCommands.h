// The administration commands of published content: announcements, opening adverts and
// documents (add-announcement, add-advert, add-document, remove-..., list-content).
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kv::server {

class Storage;

bool isContentCommand(const std::string& command);

// Runs one of them: 0 when done, 2 when the options do not fit the command (the caller shows
// the usage). A refusal (a file that cannot be read, a picture that is not a JPEG, a bad file
// name, a number that names nothing) is thrown with its reason in Turkish; nothing changed.
int runContentCommand(Storage& storage, const std::string& command,
                      const std::map<std::string, std::string>& options,
                      const std::vector<std::string>& positional, std::ostream& out);

}  // namespace kv::server
