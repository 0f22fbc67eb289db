// PostgreSQL backend through libpq. The session is made read-only and ISO-dated right after
// connecting; parameters are sent typed (dates as date/timestamp, integers as int8, doubles as
// the type the statement compares them with, else numeric so 12.0 still equals an integer 12);
// result types come from the column type OIDs.
#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/pg_connect.h"
#include "dataaccess/sqltext.h"
#include "pg_entry.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "values.h"

namespace korm {

namespace {

// The connection text without its password, fit to show.
std::string Redacted(const std::string& conninfo);

// Type OIDs of the PostgreSQL catalogue (pg_type), stable across versions.
enum : Oid {
    kBool = 16,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700
};

std::string PasswordOf(const std::string& conninfo) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (err) PQfreemem(err);
    std::string pw;
    for (auto* o = opts; o && o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val) pw = o->val;
    if (opts) PQconninfoFree(opts);
    return pw;
}

// Removes the password from a text that is about to be shown: as libpq read it, and in every
// form the connection text holds it (a text libpq cannot parse is quoted whole in its message).
std::string Scrub(std::string text, const std::string& password, const std::string& conninfo) {
    if (!password.empty()) text = rtl::StringReplaceAll(text, password, "***");
    return rtl::TrimRight(ScrubPassword(std::move(text), conninfo));
}

class TPgConnection final : public TConnection {
public:
    explicit TPgConnection(const std::string& conninfo) : conninfo_(conninfo), password_(PasswordOf(conninfo)) {
        conn_ = ConnectBounded(conninfo);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            const std::string msg = conn_ ? Scrub(PQerrorMessage(conn_), password_, conninfo_) : "sem memória";
            PQfinish(conn_);
            conn_ = nullptr;
            throw rtl::EDatabaseError("Não foi possível conectar ao PostgreSQL (" + Redacted(conninfo) + "): " + msg);
        }
        Exec(
            "SET default_transaction_read_only = on; SET DateStyle = 'ISO, YMD'; "
            "SET client_encoding = 'UTF8'; SET extra_float_digits = 3");
    }
    ~TPgConnection() override { PQfinish(conn_); }

    std::string BackendName() const override { return "PostgreSQL"; }

    // The snapshot is taken by the first statement after BEGIN, so one runs at once: the run
    // reads the database as it was when it began, not when its first report query came.
    void BeginSnapshot() override {
        Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        std::unique_ptr<PGresult, void (*)(PGresult*)> res(PQexec(conn_, "SELECT 1"), PQclear);
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
            throw rtl::EDatabaseError("Erro do PostgreSQL: " + Scrub(PQerrorMessage(conn_), password_, conninfo_));
    }

    void Query(const std::string& sql, const rtl::VariantArray& params, TnClientDataSet& out, TLoadMode mode) override {
        NoteStatement(*this, sql, params);
        const std::string text = NumberMarkers(sql);
        std::vector<Oid> types;
        std::vector<std::string> texts;
        std::vector<const char*> values;
        types.reserve(params.size());
        texts.reserve(params.size());
        for (const auto& v : params) {
            Oid t = 0;
            texts.push_back(ParamText(v, t));
            types.push_back(t);
        }
        TypeFromStatement(text, params, types, texts);
        for (std::size_t i = 0; i < params.size(); ++i)
            values.push_back(params[i].IsNull() ? nullptr : texts[i].c_str());
        if (!PQsendQueryParams(conn_, text.c_str(), static_cast<int>(params.size()), types.data(), values.data(),
                               nullptr, nullptr, 0))
            throw rtl::EDatabaseError("Erro do PostgreSQL: " + Scrub(PQerrorMessage(conn_), password_, conninfo_));
        // Whatever happens below, the connection is left with no result pending.
        struct Drain {
            PGconn* conn;
            ~Drain() {
                while (PGresult* r = PQgetResult(conn)) PQclear(r);
            }
        } drain{conn_};
        // Rows come one at a time and go straight into the dataset, so that the whole result is
        // never held beside it. (Should the mode be refused, the rows come in one result, which
        // the same loop reads.)
        PQsetSingleRowMode(conn_);
        using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;
        std::unique_ptr<detail::TRowLoader> loader;
        // A computed int8 (count, sum of integers) is typed by its values, as on SQLite: it loads
        // as an integer and becomes a large integer once a value needs 64 bits (both are held
        // alike, so nothing loaded so far changes).
        std::vector<int> computed;
        std::vector<bool> wide;
        for (;;) {
            Result res(PQgetResult(conn_), PQclear);
            if (!res) break;
            PGresult* r = res.get();
            const ExecStatusType st = PQresultStatus(r);
            if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK)
                throw rtl::EDatabaseError("Erro do PostgreSQL: " +
                                          Scrub(PQresultErrorMessage(r), password_, conninfo_));
            const int width = PQnfields(r);
            if (!loader) {
                std::vector<TFieldDef> defs;
                for (int c = 0; c < width; ++c) {
                    defs.push_back(FieldDefOf(r, c));
                    if ((PQftype(r, c) == kInt8 || PQftype(r, c) == kOid) && PQftable(r, c) == InvalidOid)
                        computed.push_back(c);
                }
                wide.assign(computed.size(), false);
                loader = std::make_unique<detail::TRowLoader>(out, defs, mode);
            }
            for (int i = 0, rows = PQntuples(r); i < rows; ++i) {
                loader->BeginRow();
                for (int c = 0; c < width; ++c) LoadCell(*loader, r, i, c);
                for (std::size_t k = 0; k < computed.size(); ++k)
                    if (!wide[k] && !PQgetisnull(r, i, computed[k])) {
                        std::int64_t v = 0;
                        detail::ParseInt64(PQgetvalue(r, i, computed[k]), v);
                        wide[k] = v < INT_MIN || v > INT_MAX;
                    }
            }
        }
        if (!loader) throw rtl::EDatabaseError("Erro do PostgreSQL: a consulta não devolveu resultado");
        for (std::size_t k = 0; k < computed.size(); ++k)
            if (wide[k]) loader->Widen(static_cast<std::size_t>(computed[k]), TFieldType::ftLargeint);
        loader->End();
    }

private:
    void Exec(const char* sql) {
        std::unique_ptr<PGresult, void (*)(PGresult*)> res(PQexec(conn_, sql), PQclear);
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK)
            throw rtl::EDatabaseError("Erro do PostgreSQL: " + Scrub(PQerrorMessage(conn_), password_, conninfo_));
    }

    // A double (a code read through AsFloat, say) bound as numeric makes the server compare an
    // integer column as numeric, "codigobem::numeric = $1", which no index of the column serves.
    // So the first time a text comes with doubles, it is prepared (unnamed, never run) with the
    // doubles' types left open and described: the server says what each one is compared with.
    // From then on, for that text, a whole double it compares with an integer goes as that
    // integer type, one it compares with a numeric or a float as that type. Where it wants
    // anything else, or the text could not be typed that way, or a fraction meets an integer,
    // every value keeps the type ParamText gave it (doubles as numeric), as before.
    void TypeFromStatement(const std::string& text, const rtl::VariantArray& params, std::vector<Oid>& types,
                           std::vector<std::string>& texts) {
        using K = rtl::Variant::Kind;
        std::string key = text;
        key += '\0';
        bool anyFloat = false;
        for (const auto& v : params) {
            key += v.kind() == K::Float ? 'f' : '-';
            anyFloat = anyFloat || v.kind() == K::Float;
        }
        if (!anyFloat) return;
        auto it = described_.find(key);
        if (it == described_.end()) {
            if (described_.size() >= kDescribedTexts) described_.clear();
            it = described_.emplace(key, Describe(text, params, types)).first;
        }
        const std::vector<Oid>& wanted = it->second;
        if (wanted.size() != params.size()) return;
        std::vector<Oid> outTypes = types;
        std::vector<std::string> outTexts = texts;
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (params[i].kind() != K::Float) continue;
            const double v = params[i].asFloat();
            switch (wanted[i]) {
            case kInt2:
            case kInt4:
            case kInt8:
                if (v != std::trunc(v) || std::fabs(v) >= 9.2e18) return;
                outTexts[i] = std::to_string(static_cast<std::int64_t>(v));
                break;
            case kNumeric:
            case kFloat4:
            case kFloat8: break;
            default: return;
            }
            outTypes[i] = wanted[i];
        }
        types = std::move(outTypes);
        texts = std::move(outTexts);
    }

    // The parameter types the server infers for the text with the doubles' types left open;
    // empty when it cannot prepare it so.
    std::vector<Oid> Describe(const std::string& text, const rtl::VariantArray& params, const std::vector<Oid>& types) {
        std::vector<Oid> open = types;
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].kind() == rtl::Variant::Kind::Float) open[i] = 0;
        using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;
        // Inside the run's snapshot a refused PREPARE would abort the transaction and every
        // query after it: a savepoint takes the refusal back. It is released only after the
        // description, since any simple query drops the unnamed statement.
        const bool inTransaction = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
        if (inTransaction) Exec("SAVEPOINT vael_tipos");
        Result prep(PQprepare(conn_, "", text.c_str(), static_cast<int>(open.size()), open.data()), PQclear);
        Result desc(PQresultStatus(prep.get()) == PGRES_COMMAND_OK ? PQdescribePrepared(conn_, "") : nullptr, PQclear);
        const bool described = desc && PQresultStatus(desc.get()) == PGRES_COMMAND_OK &&
                               PQnparams(desc.get()) == static_cast<int>(params.size());
        if (inTransaction) Exec(described ? "RELEASE SAVEPOINT vael_tipos" : "ROLLBACK TO SAVEPOINT vael_tipos");
        if (!described) return {};
        std::vector<Oid> out;
        for (int i = 0; i < PQnparams(desc.get()); ++i) out.push_back(PQparamtype(desc.get(), i));
        return out;
    }

    static std::string ParamText(const rtl::Variant& v, Oid& type) {
        using K = rtl::Variant::Kind;
        switch (v.kind()) {
        case K::Null: type = 0; return {};
        case K::Boolean: type = kInt8; return v.asBool() ? "1" : "0";
        case K::Integer: type = kInt8; return std::to_string(v.asInt());
        case K::Float: type = kNumeric; return detail::DoubleText(v.asFloat());
        case K::String: type = 0; return v.asString();
        case K::DateTime:
            type = rtl::HasTime(v.asDateTime()) ? kTimestamp : kDate;
            return rtl::DateTimeToIso(v.asDateTime());
        case K::Array: break;
        }
        throw rtl::EDatabaseError("Um vetor não pode ser valor de parâmetro SQL");
    }

    // The type of column c described by r; a computed int8 starts as an integer (see Query).
    static TFieldDef FieldDefOf(PGresult* r, int c) {
        TFieldDef d{PQfname(r, c), TFieldType::ftString, 0};
        switch (PQftype(r, c)) {
        case kBool: d.DataType = TFieldType::ftBoolean; break;
        case kInt2: d.DataType = TFieldType::ftSmallint; break;
        case kInt4: d.DataType = TFieldType::ftInteger; break;
        case kInt8:
        case kOid: d.DataType = PQftable(r, c) == InvalidOid ? TFieldType::ftInteger : TFieldType::ftLargeint; break;
        case kFloat4:
        case kFloat8:
        case kNumeric: d.DataType = TFieldType::ftFloat; break;
        case kDate: d.DataType = TFieldType::ftDate; break;
        case kTimestamp:
        case kTimestampTz: d.DataType = TFieldType::ftDateTime; break;
        case kVarchar:
        case kBpchar: d.Size = PQfmod(r, c) > 4 ? PQfmod(r, c) - 4 : 0; break;
        default: break;
        }
        return d;
    }

    // The common kinds go into the dataset without a Variant; the rest through Cell.
    static void LoadCell(detail::TRowLoader& loader, PGresult* r, int i, int c) {
        if (PQgetisnull(r, i, c)) return;
        const auto col = static_cast<std::size_t>(c);
        const char* text = PQgetvalue(r, i, c);
        const auto len = static_cast<std::size_t>(PQgetlength(r, i, c));
        switch (PQftype(r, c)) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: {
            std::int64_t v = 0;
            const auto res = std::from_chars(text, text + len, v);
            if (res.ec == std::errc() && res.ptr == text + len) return loader.Int(col, v);
            break;
        }
        case kFloat4:
        case kFloat8:
        case kNumeric: {
            double v = 0;
            const auto res = std::from_chars(text, text + len, v);
            if (res.ec == std::errc() && res.ptr == text + len && std::isfinite(v)) return loader.Float(col, v);
            break;  // NaN and anything odd: as Cell reads them
        }
        case kDate:
        case kTimestamp: {
            rtl::TDateTime d;
            bool hasTime;
            if (rtl::TryIsoToDateTime(std::string(text, len), d, &hasTime)) return loader.Date(col, d);
            break;
        }
        case kBool:
        case kTimestampTz:
        case kBpchar: break;
        default: return loader.Text(col, std::string_view(text, len));
        }
        loader.Value(col, Cell(r, i, c));
    }

    static rtl::Variant Cell(PGresult* r, int i, int c) {
        if (PQgetisnull(r, i, c)) return {};
        std::string s(PQgetvalue(r, i, c), static_cast<std::size_t>(PQgetlength(r, i, c)));
        switch (PQftype(r, c)) {
        case kBool: return s == "t";
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: {
            std::int64_t v = 0;
            if (detail::ParseInt64(s, v)) return v;
            break;
        }
        case kFloat4:
        case kFloat8:
        case kNumeric: {
            double v = 0;
            if (detail::ParseDouble(s, v)) return v;
            if (s == "NaN") return {};
            break;
        }
        case kTimestampTz: {
            // Drop the zone offset ("+00", "-03:00"); the session shows local time.
            const auto p = s.find_last_of("+-");
            if (p != std::string::npos && p > 18) s.resize(p);
            [[fallthrough]];
        }
        case kDate:
        case kTimestamp: {
            rtl::TDateTime d;
            bool hasTime;
            if (rtl::TryIsoToDateTime(s, d, &hasTime)) return d;
            break;
        }
        case kBpchar: return rtl::TrimRight(s);  // char(n) pads with blanks; SQLite does not
        default: return s;
        }
        throw rtl::EDatabaseError("Valor '" + s + "' da coluna '" + PQfname(r, c) + "' não reconhecido");
    }

    // Parameter types the server inferred, per text and which of its values were doubles
    // (TypeFromStatement); a report runs the same few texts thousands of times.
    static constexpr std::size_t kDescribedTexts = 256;
    std::unordered_map<std::string, std::vector<Oid>> described_;
    std::string conninfo_, password_;
    PGconn* conn_ = nullptr;
};

std::string Redacted(const std::string& conninfo) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (err) PQfreemem(err);
    if (!opts) return "texto de conexão inválido";
    std::string out;
    for (auto* o = opts; o->keyword; ++o) {
        if (!o->val || !*o->val || std::string(o->keyword) == "password") continue;
        if (!out.empty()) out += ' ';
        out += std::string(o->keyword) + "=" + o->val;
    }
    PQconninfoFree(opts);
    return out;
}

}  // namespace

}  // namespace korm

// The entries of pg_entry.h, checked against its types.
extern "C" void vael_pg_open(const std::string& conninfo, std::shared_ptr<korm::TConnection>& out) {
    out = std::make_shared<korm::TPgConnection>(conninfo);
}
extern "C" void vael_pg_redact(const std::string& conninfo, std::string& out) { out = korm::Redacted(conninfo); }
[[maybe_unused]] static constexpr korm::detail::TPgOpen kOpenChecked = &vael_pg_open;
[[maybe_unused]] static constexpr korm::detail::TPgRedact kRedactChecked = &vael_pg_redact;
