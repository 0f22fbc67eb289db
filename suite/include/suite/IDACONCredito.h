// One PIS/COFINS credit of an asset in one period, as TVaelServicosDACON gives it.
#pragma once

#include <memory>

#include "suite/IDACON.h"

namespace vael::suite {

class IDACONCredito {
public:
    virtual ~IDACONCredito() = default;

    // The asset data of the credit; never null, shared with the credit.
    virtual std::shared_ptr<IDACON> DACON() const = 0;
    virtual int CodigoEstab() const = 0;
    virtual double ContaCtb() const = 0;
    // The quota of the period, and the months counted so far (the current month included).
    virtual double QuotaMensal() const = 0;
    virtual int NumeroMeses() const = 0;
    virtual double ValorApropriado() const = 0;
    // Rates in percent (1.65, 7.6).
    virtual double AliquotaPIS() const = 0;
    virtual double AliquotaCOFINS() const = 0;
    virtual double CreditoPIS() const = 0;
    virtual double CreditoCOFINS() const = 0;
    // Tax situation codes; 0 when not configured.
    virtual int CSTPIS() const = 0;
    virtual int CSTCOFINS() const = 0;
    // The credit's own term in months (rules 6, 7 and 9; 0 otherwise).
    virtual int PrazoMeses() const = 0;
};

}  // namespace vael::suite
