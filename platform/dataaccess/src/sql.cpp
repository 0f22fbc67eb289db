#include "dataaccess/sql.h"

#include <cctype>
#include <map>

#include "dataaccess/sqltext.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "values.h"

namespace korm {

namespace {

std::shared_ptr<TConnection> Resolve(TConnection* conn) {
    if (conn) {
        if (auto owned = conn->weak_from_this().lock()) return owned;
        return std::shared_ptr<TConnection>(conn, [](TConnection*) {});  // not ours to free
    }
    auto d = DefaultConnection();
    if (!d) throw rtl::EDatabaseError("Nenhuma conexão com o banco de dados foi aberta");
    return d;
}

TnClientDataSet* Run(const std::string& sql, const TBoundSql& bound, TConnection* conn) {
    auto c = Resolve(conn);
    auto ds = std::make_unique<TnClientDataSet>();
    c->Query(bound.sql, bound.values, *ds, TLoadMode::Define);
    detail::SetOrderKey(*ds, sql);
    ds->SqlSource().sql = sql;
    ds->SqlSource().connection = c;
    return ds.release();
}

}  // namespace

TnClientDataSet* ExecutarSQL(const std::string& sql, const rtl::VariantArray& values, bool, bool, int,
                             const std::string&, TConnection* conn, bool) {
    return Run(sql, BindPlaceholders(sql, values), conn);
}

TnClientDataSet* ExecutarSQL(const std::string& sql, const TnDMParams* params, bool, bool, int,
                             const std::string&, TConnection* conn, bool) {
    auto bound = BindPlaceholdersByName(sql, [&](const std::string& name) -> rtl::Variant {
        if (!params) throw rtl::Exception("O SQL usa o parâmetro ':" + name + "' e nenhuma lista foi dada");
        return params->ParamByName(name).Value();
    });
    return Run(sql, bound, conn);
}

void RefreshSQL(TnClientDataSet* ds, const rtl::VariantArray& values, bool) {
    if (!ds) throw rtl::Exception("RefreshSQL: conjunto de dados vazio");
    const TSqlSource& src = ds->SqlSource();
    if (src.sql.empty() || !src.connection)
        throw rtl::Exception("RefreshSQL: o conjunto de dados não veio de ExecutarSQL");
    auto conn = std::static_pointer_cast<TConnection>(src.connection);
    const auto bound = BindPlaceholders(src.sql, values);
    conn->Query(bound.sql, bound.values, *ds, TLoadMode::Reset);
}

void DestruirSQL(TnClientDataSet*& ds) {
    delete ds;
    ds = nullptr;
}

TnClientDataSet* CloneCDS(TnClientDataSet* ds, bool) {
    if (!ds) throw rtl::Exception("CloneCDS: conjunto de dados vazio");
    return ds->Clone().release();
}

rtl::Variant PegarValorCampo(const std::string& table, const std::string& field, const std::string& condition,
                             const rtl::VariantArray& values, TConnection* conn) {
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(field))
        throw rtl::Exception("PegarValorCampo: nome de tabela ou campo inválido: '" + table + "', '" + field + "'");
    std::string sql = "select " + field + " from " + table;
    if (!rtl::Trim(condition).empty()) sql += " where " + condition;
    TnClientDataSet* ds = ExecutarSQL(sql, values, false, false, 0, "", conn);
    rtl::Variant v;
    if (!ds->IsEmpty()) v = ds->Fields(0).AsVariant();
    DestruirSQL(ds);
    return v;
}

std::string ValorParaSQL(const rtl::Variant& value) {
    using K = rtl::Variant::Kind;
    switch (value.kind()) {
    case K::Null: return "NULL";
    case K::Boolean: return value.asBool() ? "1" : "0";
    case K::Integer: return std::to_string(value.asInt());
    case K::Float: return detail::DoubleText(value.asFloat());
    case K::DateTime: return "'" + rtl::DateTimeToIso(value.asDateTime()) + "'";
    case K::String:
        if (value.asString().find('\0') != std::string::npos)
            throw rtl::Exception("Texto com caractere nulo não pode ir ao SQL");
        return "'" + rtl::StringReplaceAll(value.asString(), "'", "''") + "'";
    case K::Array: break;
    }
    throw rtl::Exception("Um vetor não tem literal SQL");
}

std::string ValorParaSQL(const rtl::Variant& value, TFieldType type) {
    return ValorParaSQL(detail::Coerce(value, type, "valor"));
}

std::string ValorParaFiltro(const rtl::Variant& value) { return FilterLiteral(value); }

std::string ValorParaFiltro(TField& field, const std::string& op, bool) {
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    bool known = false;
    for (const char* o : ops) known = known || op == o;
    if (!known) throw rtl::Exception("Operador de filtro inválido: '" + op + "'");
    return field.FieldName() + " " + op + " " + FilterLiteral(field.AsVariant());
}

double Dividir(double a, double b) { return b == 0 ? 0.0 : a / b; }

double RoundValor(double x, int decimals) { return rtl::RoundHalfAway(x, decimals); }

std::string DeleteChar(const std::string& text, char c) {
    std::string out;
    for (char ch : text)
        if (ch != c) out += ch;
    return out;
}

std::vector<std::string> StrToStrArray(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    if (sep.empty()) return {text};
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = text.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, p - start));
        start = p + sep.size();
    }
}

std::string SubstituirDic(const std::string& text, const std::string& de, const std::string& para) {
    return de.empty() ? text : rtl::StringReplaceAll(text, de, para);
}

int MonthsBetween(rtl::TDateTime a, rtl::TDateTime b) {
    int y1, m1, d1, y2, m2, d2;
    rtl::DecodeDate(a, y1, m1, d1);
    rtl::DecodeDate(b, y2, m2, d2);
    return (y2 * 12 + m2) - (y1 * 12 + m1) + 1;
}

namespace {
// Field definitions kept with their dataset, by field name (ignoring case).
struct TDefinicoes {
    std::map<std::string, TnDefinicaoCampo> byName;
};
}  // namespace

TnDefinicaoCampo& PegarDefinicao(TField& field) {
    return field.DataSet().ObterMapeamento<TDefinicoes>().byName[rtl::AnsiUpperCase(field.FieldName())];
}

}  // namespace korm
