// Reading back what a report printed, from the engine's page log.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/pagelog.h"

namespace vael::testing {

// Text of the section's label with that name, or "?" when the section has none.
std::string LabelText(const korm::TLoggedSection& section, const std::string& label);

// A printed amount in cents: "1.234,56", "-1.234,56", the charge reports' "(-1.234,56)" or
// "1.234,56 D" (a decrease) read as negative; a text without digits reads 0.
std::int64_t Cents(const std::string& text);

// The printed sections in order: "#n" where page n begins, then each section's number, with
// ":" and the text of its key label for the sections in `keys`. E.g. "#1 1 8:0.01 9 8:1".
std::string Trace(const korm::TPageLog& log, const std::map<int, std::string>& keys = {});

// Texts of one label over the prints of a section, in print order.
std::vector<std::string> Column(const korm::TPageLog& log, int section, const std::string& label);

// One line per printed section not in `skip`: "section|text|text..." with the texts of its
// visible labels in layout order.
std::vector<std::string> Lines(const korm::TPageLog& log, const std::set<int>& skip = {});

}  // namespace vael::testing
