// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FinestraFrasi.h"

class FormEs1Logic;

// "Vero - falso": a cup, a sentence about it, "Vero" / "Falso" / next.
class FormEs1 : public FinestraFrasi
{
    Q_OBJECT
public:
    static FormEs1& instance();
    FormEs1();
    FormEs1Logic& logica() const { return *m_es; }

protected:
    void PassoParlato(bool parlatoAttivo) override;
    void PassiPropri() override;

private:
    FormEs1Logic* m_es;
};
