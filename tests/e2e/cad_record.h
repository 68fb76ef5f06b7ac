// What a stand-in for the CAD program wrote down about its start: one
// "key=value" line each, a key as often as it was written (one per
// argument, say).
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace e2e {

using CadRecord = std::multimap<std::string, std::string>;

inline CadRecord parse_cad_record(const std::string& text) {
    CadRecord fields;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return fields;
}

// The first value written for `key`, or "(none)".
inline std::string field(const CadRecord& record, const std::string& key) {
    const auto it = record.find(key);
    return it == record.end() ? "(none)" : it->second;
}

}  // namespace e2e
