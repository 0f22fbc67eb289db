#include "dataset/dataset.h"

namespace korm {

const char* FieldTypeName(TFieldType t) {
    switch (t) {
    case TFieldType::ftUnknown: return "ftUnknown";
    case TFieldType::ftString: return "ftString";
    case TFieldType::ftSmallint: return "ftSmallint";
    case TFieldType::ftInteger: return "ftInteger";
    case TFieldType::ftLargeint: return "ftLargeint";
    case TFieldType::ftBoolean: return "ftBoolean";
    case TFieldType::ftFloat: return "ftFloat";
    case TFieldType::ftCurrency: return "ftCurrency";
    case TFieldType::ftBCD: return "ftBCD";
    case TFieldType::ftFMTBcd: return "ftFMTBcd";
    case TFieldType::ftDate: return "ftDate";
    case TFieldType::ftDateTime: return "ftDateTime";
    }
    return "ftUnknown";
}

}  // namespace korm
