// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

#include <array>

class EsercizioDescrivi;
class ImmagineSvg;
class QFrame;
class QPushButton;

// Describe one figure (menu entry 5): the movie shows the figure; the rows of
// shapes, colours and holes beside it; the three answer slots under it.
class Form6 : public ExerciseWindow
{
    Q_OBJECT
public:
    static Form6& instance();
    EsercizioDescrivi* esercizio() const;

    // The picture of item indice of a row (0 shapes, 1 colours, 2 holes).
    static QString immagine(int riga, int indice);

    QFrame* Picture2 = nullptr;
    QFrame* Picture1 = nullptr;
    std::array<ImmagineSvg*, 4> Image2 {};
    std::array<ImmagineSvg*, 3> Image3 {};
    std::array<ImmagineSvg*, 4> Image4 {};
    std::array<ImmagineSvg*, 3> Image1 {};
    QPushButton* BottoneAvanti = nullptr;

protected:
    void layoutFrame() override;

private:
    Form6();
    ImmagineSvg* crea(QFrame* box, const QString& nome, int indice, int left, int top, int width, int height);
    void mostraEsercizio();
};
