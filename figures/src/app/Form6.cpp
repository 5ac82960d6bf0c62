// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form6.h"

#include "EsercizioDescrivi.h"
#include "FormRegistry.h"
#include "ImmagineSvg.h"
#include "ScenePlayer.h"

#include <QFrame>
#include <QPushButton>

namespace {
// %1 is replaced by the frame's object name, so the style applies only to that frame and not to
// its child images.
const char* const StileScatola =
    "QFrame#%1 { background: #FFF3D6; border: 2px solid #C9A96B; border-radius: 10px; }";
}

// The design size is 7575×5055 twips, and false means the movie does not fill the client area; it
// is placed by hand below.
Form6::Form6() : ExerciseWindow(QStringLiteral("Form6"), new EsercizioDescrivi, false, 7575, 5055)
{
    placeTwips(ShockwaveFlash1, 120, 120, 3495, 3135);

    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setStyleSheet(QString::fromLatin1(StileScatola).arg(QStringLiteral("Picture2")));
    placeTwips(Picture2, 3720, 240, 3735, 2895);
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setStyleSheet(QString::fromLatin1(StileScatola).arg(QStringLiteral("Picture1")));
    placeTwips(Picture1, 120, 3480, 3495, 1455);

    EsercizioDescrivi* es = esercizio();
    for (int i = 0; i < 4; ++i) {
        // Columns are 840 twips apart: index 3 starts at 240 + 2520 = 2760 twips. The shape row is
        // at the top, the colour row in the middle, and the holes row lower down.
        Image2[i] = crea(Picture2, QStringLiteral("Image2"), i, 240 + 840 * i, 240, 735, 735);
        Image4[i] = crea(Picture2, QStringLiteral("Image4"), i, 240 + 840 * i, 1920, 735, 735);
        // Each lambda captures its row and index, so a click tells the logic exactly which picture
        // was chosen.
        connect(Image2[i], &ImmagineSvg::clicked, es, [es, i] { es->clic(EsercizioDescrivi::RigaForme, i); });
        connect(Image4[i], &ImmagineSvg::clicked, es, [es, i] { es->clic(EsercizioDescrivi::RigaBuchi, i); });
    }
    for (int i = 0; i < 3; ++i) {
        Image3[i] = crea(Picture2, QStringLiteral("Image3"), i, 240 + 840 * i, 1080, 735, 735);
        connect(Image3[i], &ImmagineSvg::clicked, es, [es, i] { es->clic(EsercizioDescrivi::RigaColori, i); });
        Image1[i] = crea(Picture1, QStringLiteral("Image1"), i, 120 + 1080 * i, 240, 975, 885);
        // The answer slots have no click connection, so they get the plain arrow pointer instead
        // of the hand.
        Image1[i]->setCursor(Qt::ArrowCursor);
    }
    for (int i = 0; i < 4; ++i) {
        Image2[i]->setSorgente(immagine(EsercizioDescrivi::RigaForme, i));
        Image4[i]->setSorgente(immagine(EsercizioDescrivi::RigaBuchi, i));
    }
    for (int i = 0; i < 3; ++i)
        Image3[i]->setSorgente(immagine(EsercizioDescrivi::RigaColori, i));

    BottoneAvanti = new QPushButton(QStringLiteral("avanti"), this);
    BottoneAvanti->setObjectName(QStringLiteral("BottoneAvanti"));
    BottoneAvanti->setEnabled(false);
    placeTwips(BottoneAvanti, 4680, 3840, 1800, 735);
    connect(BottoneAvanti, &QPushButton::clicked, es, &EsercizioDescrivi::avanti);
    connect(es, &EsercizioDescrivi::cambiato, this, &Form6::mostraEsercizio);
}

Form6& Form6::instance()
{
    static auto* form = new Form6;
    return *form;
}

EsercizioDescrivi* Form6::esercizio() const
{
    return static_cast<EsercizioDescrivi*>(logic());
}

QString Form6::immagine(int riga, int indice)
{
    // The rows show the pictures of the sentences about shape, colour and holes.
    static const int primo[3] = {1, 9, 15};
    // The three rows start at frase01, frase09 and frase15. For example, riga 1 with indice 2
    // gives 9 + 2 = 11, which becomes "frase11.svg". riga must be 0, 1 or 2.
    return QStringLiteral(":/zforms/immagini/frase%1.svg").arg(primo[riga] + indice, 2, 10, QLatin1Char('0'));
}

ImmagineSvg* Form6::crea(QFrame* box, const QString& nome, int indice, int left, int top, int width,
                         int height)
{
    auto* img = new ImmagineSvg(box);
    img->setObjectName(nome);
    img->setProperty("Index", indice);
    img->setCursor(Qt::PointingHandCursor);
    placeTwips(img, left, top, width, height);
    return img;
}

// Each row is shown or hidden as a whole. An answer whose riga is negative clears its slot to an
// empty source.
void Form6::mostraEsercizio()
{
    const EsercizioDescrivi* es = esercizio();
    for (int i = 0; i < 4; ++i) {
        Image2[i]->setVisible(es->rigaVisibile(EsercizioDescrivi::RigaForme));
        Image4[i]->setVisible(es->rigaVisibile(EsercizioDescrivi::RigaBuchi));
    }
    for (int i = 0; i < 3; ++i) {
        Image3[i]->setVisible(es->rigaVisibile(EsercizioDescrivi::RigaColori));
        const EsercizioDescrivi::Risposta r = es->risposta(i);
        Image1[i]->setSorgente(r.riga < 0 ? QString() : immagine(r.riga, r.indice));
    }
    BottoneAvanti->setEnabled(es->avantiAbilitato());
}

void Form6::layoutFrame()
{
    ExerciseWindow::layoutFrame();
    // BottoneAvanti is created last in the constructor, so if a layout runs before that, the rest
    // is skipped.
    if (!BottoneAvanti)
        return;
    // The answer slots are square.
    for (ImmagineSvg* slot : Image1)
        slot->resize(slot->width(), slot->width());
    QFont b(QStringLiteral("Comic Sans MS"));
    b.setBold(true);
    // The button's letters follow its height: 54 px gives 30 px, with 12 px as the minimum.
    b.setPixelSize(qMax(12, BottoneAvanti->height() * 5 / 9));
    BottoneAvanti->setFont(b);
}

// Menu entry 5 opens the single Form6.
static FormRegistry::Registrar registrar(5, [] { Form6::instance().mostra(); });
