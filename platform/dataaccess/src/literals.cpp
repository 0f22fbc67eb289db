/*
 * Turns a Variant into literal text for SQL or for a dataset filter. ValorParaSQL writes NULL, 1
 * or 0, a number, a quoted ISO date or a quoted string, and throws for arrays and for strings
 * holding a NUL. The typed overload coerces the value first. The filter forms go through
 * FilterLiteral, and the field form also checks the operator.
 */
#include "dataaccess/literals.h"

#include "dataset/filtertext.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "values.h"

namespace korm {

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
        // Doubling each quote keeps the text one literal: d'água becomes 'd''água'.
        return "'" + rtl::StringReplaceAll(value.asString(), "'", "''") + "'";
    case K::Array: break;
    }
    // Only Array gets here, through its break.
    throw rtl::Exception("Um vetor não tem literal SQL");
}

std::string ValorParaSQL(const rtl::Variant& value, TFieldType type) {
    return ValorParaSQL(detail::Coerce(value, type, "valor"));
}

std::string ValorParaFiltro(const rtl::Variant& value) { return FilterLiteral(value); }

std::string ValorParaFiltro(TField& field, const std::string& op, bool) {
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    bool known = false;
    // Must equal one of the six exactly, so "LIKE" or "= 1 or" is refused.
    for (const char* o : ops) known = known || op == o;
    if (!known) throw rtl::Exception("Operador de filtro inválido: '" + op + "'");
    // The literal is the field's current value; the unnamed bool is ignored.
    return field.FieldName() + " " + op + " " + FilterLiteral(field.AsVariant());
}

}  // namespace korm
