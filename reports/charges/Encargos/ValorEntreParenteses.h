// The money convention of the charge and balance listings: a value column prints "#,##0.00",
// and a negative value opens with "(" while the column's own closing label ("R" + its number)
// holds ")". The sign is that of the value rounded to cents, so a residue of a sum that prints
// as 0,00 is zero. The blank line before a synthetic line prints only while it fits.
#pragma once

#include <string>

#include "engine/basedll.h"

namespace vael::charges {

// The column text of `valor`; sets the report variable "R" + `coluna` to ")" when the value is
// below zero, else to the empty text. Zero is not negative. The minus sign stays in the text.
std::string FormatarValor(korm::TnrwBaseDll& relatorio, double valor, int coluna);

// RTexto := empty text; prints `secao` only when the engine answers that it still fits.
void LinhaEmBranco(korm::TnrwBaseDll& relatorio, int secao);

}  // namespace vael::charges
