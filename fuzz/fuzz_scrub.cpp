// ScrubPassword against libpq's own reading of connection texts. The first byte chooses how the
// rest is used:
//   even: the rest is a whole connection text; when libpq reads a password from it, no message
//         made of the text, libpq's parse message and the password itself may keep it;
//   odd:  the rest is a password, put into one of the forms a user types (a URI as typed or
//         percent-encoded, mistyped URIs, key=value plain or quoted, a URI inside a dbname);
//         what libpq says of the text, with the text itself, may keep neither the password nor
//         its percent-encoded form.
// Everywhere: no crash, and a text holding no form of the password comes back unchanged.
#include <libpq-fe.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataaccess/connection.h"

namespace {

// What libpq reads as the password ("" when none or the text is refused), and its parse message.
std::string LibpqPassword(const std::string& conninfo, std::string& message) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (err) {
        message = err;
        PQfreemem(err);
    }
    std::string pw;
    for (auto* o = opts; o && o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val) pw = o->val;
    if (opts) PQconninfoFree(opts);
    return pw;
}

std::string PercentEncoded(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// A secret the scrubbed text must not hold. A form made of '*' alone is what the mark is made of.
void MustNotHold(const std::string& text, const std::string& secret) {
    if (secret.empty() || secret.find_first_not_of('*') == std::string::npos) return;
    if (text.find(secret) != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (rest.find('\0') != std::string::npos) return 0;  // no C string holds one
    if (data[0] % 2 == 0) {
        std::string message;
        const std::string pw = LibpqPassword(rest, message);
        const std::string shown = korm::ScrubPassword(rest + "\n" + message + "\n" + pw, rest);
        MustNotHold(shown, pw);
        if (korm::PasswordForms(rest).empty() && korm::ScrubPassword(message, rest) != message) std::abort();
        return 0;
    }
    const std::string& pw = rest;
    std::string text;
    switch ((data[0] / 2) % 8) {
    case 0: text = "postgresql://owner:" + pw + "@db.local/empresa"; break;
    case 1: text = "postgresql://owner:" + pw + "@[bad/empresa"; break;
    case 2: text = "postgresql://owner:" + PercentEncoded(pw) + "@db.local:5432/empresa"; break;
    case 3: text = "postgresql://db.local/empresa?password=" + PercentEncoded(pw) + "&sslmode=disable"; break;
    case 4: text = "host=db.local password=" + Quoted(pw) + " dbname=empresa"; break;
    case 5: text = "host=db.local password = " + Quoted(pw); break;
    case 6: text = "dbname=" + Quoted("postgresql://owner:" + PercentEncoded(pw) + "@db.local/empresa"); break;
    default: text = "host=db.local password=" + Quoted(pw).substr(0, pw.size() + 1); break;  // unterminated
    }
    std::string message;
    LibpqPassword(text, message);
    const std::string shown = korm::ScrubPassword(text + "\n" + message, text);
    MustNotHold(shown, pw);
    MustNotHold(shown, PercentEncoded(pw));
    return 0;
}
