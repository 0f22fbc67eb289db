// Texts for the dataset filter syntax (see TnClientDataSet::SetFilter): literals of values and
// user text made safe inside a like pattern.
#pragma once

#include <string>

#include "runtime/core.h"

namespace korm {

// Literal of a value, shared with the data-access layer so that the filter texts it builds are
// the ones the filter parser reads: integers "1101", floats with "." ("12.5"), dates '2024-01-31' (with a
// time: '2024-01-31 13:45:00.000'), texts quoted with ' doubled, Booleans true/false, null.
std::string FilterLiteral(const rtl::Variant& v);
// Text for the inside of a quoted like pattern that matches `text` literally: ' doubled,
// and \ % _ preceded by a backslash. "ClassifLocalFisico like '" + FilterLikeEscape(t) + "%'"
// is a prefix match on t, whatever t holds.
std::string FilterLikeEscape(const std::string& text);

}  // namespace korm
