// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FinestraFrasi.h"

class FormEs2Logic;

// "Uguale - Diverso": two cups and a sentence completed by "uguale" or
// "diverso".
class FormEs2 : public FinestraFrasi
{
    Q_OBJECT
public:
    static FormEs2& instance();
    FormEs2();
    FormEs2Logic& logica() const { return *m_es; }

protected:
    void PassoParlato(bool parlatoAttivo) override;
    void PassiPropri() override;

private:
    FormEs2Logic* m_es;
};
