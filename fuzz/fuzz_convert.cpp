// Text-to-number and text-to-date conversions and FormatFloat on any text. Accepted values must
// survive their own text form; nothing may crash, hang or read past the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::int64_t i64 = 0;
    bool isInt = true;
    try {
        i64 = rtl::StrToInt64(text);
    } catch (const rtl::EConvertError& e) {
        isInt = false;
        // The message quotes a bounded, one-line form of the text (at most 320 bytes of it,
        // each shown in at most four).
        if (std::strchr(e.what(), '\n') || std::strlen(e.what()) > 4 * 320 + 100) std::abort();
    }
    if (isInt && rtl::StrToInt64(rtl::IntToStr(i64)) != i64) std::abort();
    int i32 = 0;
    if (rtl::TryStrToInt(text, i32) && (!isInt || i32 != i64)) std::abort();

    double d = 0;
    if (rtl::TryStrToFloat(text, d)) {
        if (!std::isfinite(d)) std::abort();
    }
    // FloatToStr keeps 15 significant digits, so near the largest double its text rounds up
    // beyond the range; below that the text reads back within the last digit.
    if (rtl::TryStrToFloat(text, d) && std::fabs(d) < 1e308) {
        const double back = rtl::StrToFloat(rtl::FloatToStr(d));
        if (std::fabs(back - d) > 1e-14 * std::fabs(d)) std::abort();
    }

    rtl::TDateTime date;
    if (rtl::TryStrToDate(text, date) && rtl::StrToDate(rtl::DateToStr(date)) != date) std::abort();
    try {
        const rtl::TDateTime dt = rtl::StrToDateTime(text);
        if (rtl::StrToDateTime(rtl::DateTimeToStr(dt)) != dt) std::abort();
    } catch (const rtl::EConvertError&) {}

    // FormatFloat: the first eight bytes are the value, the rest the picture.
    if (size >= 8) {
        double value;
        std::memcpy(&value, data, sizeof value);
        const std::string picture(reinterpret_cast<const char*>(data + 8), size - 8);
        try {
            const std::string out = rtl::FormatFloat(picture, value);
            // At most the 309 integer digits of a double with their 102 thousands separators
            // and a sign, plus what the picture itself holds (fraction digits, quoted text).
            if (out.size() > 412 + 4 * picture.size()) std::abort();
        } catch (const rtl::Exception&) {}
    }
    return 0;
}
