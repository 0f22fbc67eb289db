// The asset data of a DACON credit (IDACONCredito::DACON).
#pragma once

#include <string>

#include "runtime/core.h"

namespace vael::suite {

class IDACON {
public:
    virtual ~IDACON() = default;

    virtual int CodigoEmpresa() const = 0;
    virtual double CodigoBem() const = 0;
    virtual std::string Descricao() const = 0;
    virtual rtl::TDateTime DataAquisicao() const = 0;
    // DACON credit rule (2 "1/12 avos" ... 9); 1 means no credit.
    virtual int TipoDaconCredito() const = 0;
    // The asset's value and the credit base.
    virtual double Valor() const = 0;
    virtual double BaseCalculo() const = 0;
};

}  // namespace vael::suite
