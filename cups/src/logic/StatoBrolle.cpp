// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatoBrolle.h"

#include "Cartelle.h"
#include "FileSicuro.h"
#include "ImpostazioniFile.h"
#include "ProgramFolder.h"
#include "RandomSource.h"
#include "SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDebug>
#include <QStringList>
#include <QtGlobal>

namespace Brolle {

// AvviaStato puts every one of these back to its start value, reads Imp from the file and fills
// both palettes.
Impostazioni Imp;
QString Utente = UtentePredefinito;
QString FileImpostazioni;
QString LinguaPersonaggio = QStringLiteral("&H410");
QString PrefissoVoce;
long long Esatti = 0;
int Errati = 0;
TabellaRisultati EserciziEseguiti;
std::array<QString, 216> TavolozzaVB;
std::array<QString, 216> TavolozzaHex;

namespace {

// The palette in its fixed order, red-green-blue, index 0 first.
const char* const kTavolozza =
    "FFFFFF CCCCCC 999999 666666 333333 000000 FFCC00 FF9900 FF6600 FF3300 99CC00 CC9900 FFCC33 FFCC66 FF9966 FF6633 CC3300 CC0033 "
    "CCFF00 CCFF33 333300 666600 999900 CCCC00 FFFF00 CC9933 CC6633 330000 660000 990000 CC0000 FF0000 FF3366 FF0033 99FF00 CCFF66 "
    "99CC33 666633 999933 CCCC33 FFFF33 996600 993300 663333 993333 CC3333 FF3333 CC3366 FF6699 FF0066 66FF00 99FF66 66CC33 669900 "
    "999966 CCCC66 FFFF66 996633 663300 996666 CC6666 FF6666 990033 CC3399 FF66CC FF0099 33FF00 66FF33 339900 66CC00 99FF33 CCCC99 "
    "FFFF99 CC9966 CC6600 CC9999 FF9999 FF3399 CC0066 990066 FF33CC FF00CC 00CC00 33CC00 336600 669933 99CC66 CCFF99 FFFFCC FFCC99 "
    "FF9933 FFCCCC FF99CC CC6699 993366 660033 CC0099 330033 33CC33 66CC66 00FF00 33FF33 66FF66 99FF99 CCFFCC CC99CC 996699 993399 "
    "990099 663366 660066 006600 336633 009900 339933 669966 99CC99 FFCCFF FF99FF FF66FF FF33FF FF00FF CC66CC CC33CC 003300 00CC33 "
    "006633 339966 66CC99 99FFCC CCFFFF 3399FF 99CCFF CCCCFF CC99FF 9966CC 663399 330066 9900CC CC00CC 00FF33 33FF66 009933 00CC66 "
    "33FF99 99FFFF 99CCCC 0066CC 6699CC 9999FF 9999CC 9933FF 6600CC 660099 CC33FF CC00FF 00FF66 66FF99 33CC66 009966 66FFFF 66CCCC "
    "669999 003366 336699 6666FF 6666CC 666699 330099 9933CC CC66FF 9900FF 00FF99 66FFCC 33CC99 33FFFF 33CCCC 339999 336666 006699 "
    "003399 3333FF 3333CC 333399 333366 6633CC 9966FF 6600FF 00FFCC 33FFCC 00FFFF 00CCCC 009999 006666 003333 3399CC 3366CC 0000FF "
    "0000CC 000099 000066 000033 6633FF 3300FF 00CC99 0099CC 33CCFF 66CCFF 6699FF 3366FF 0033CC 3300CC 00CCFF 0099FF 0066FF 0033FF";

// A function-local static is built on its first use. It stays empty until setAvvisoErrore gives it
// a target.
std::function<void(const QString&)>& avviso()
{
    static std::function<void(const QString&)> f;
    return f;
}

// A failed save has been told and no save has succeeded since.
bool& salvataggioFallitoDetto()
{
    static bool detto = false;
    return detto;
}

// A random numbered sound of a folder of the program (suoni/si, suoni/no).
void suonoCasuale(const QString& cartella)
{
    if (!Imp.SuoniAttivi)
        return;
    const QString dir = ProgramFolder::file(cartella);
    // Only the count of entries is used; the file played is picked by its number, so the folder is
    // expected to hold 1.wav, 2.wav and so on.
    const QStringList voci = QDir(dir).entryList({QStringLiteral("*.wav")},
                                                 QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const int n = voci.size();
    // The number is drawn before the emptiness check, so each call with sounds on takes one draw
    // whatever the folder holds.
    const int k = RandomSource::instance().draw1(n);
    if (n == 0)
        return; // nothing to play
    // The case-insensitive lookup also finds a file named, for example, 3.WAV.
    SoundPlayer::instance().play(ProgramFolder::findCaseInsensitive(dir, QStringLiteral("%1.wav").arg(k)));
}

} // namespace

void RiempiTavolozza()
{
    // The text must split into exactly 216 six-digit entries on single spaces; the assertion
    // checks this only in debug builds.
    const QStringList voci = QString::fromLatin1(kTavolozza).split(u' ');
    Q_ASSERT(voci.size() == 216);
    for (int i = 0; i < 216; ++i) {
        const QString& hex = voci[i];
        TavolozzaHex[i] = hex;
        // The byte pairs are reversed into the "&H00BBGGRR&" form: "FF9900" becomes "&H00" + "00"
        // + "99" + "FF" + "&" = "&H000099FF&".
        TavolozzaVB[i] = QStringLiteral("&H00") + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2) + u'&';
    }
}

QString CartellaImpostazioni()
{
    return Cartelle::cartellaProgramma();
}

QString FilePerUtente(const QString& nome)
{
    return ProgramFolder::findCaseInsensitive(CartellaImpostazioni(), nome + QStringLiteral(".ini"));
}

void ImpostaPredefiniti()
{
    Imp.ImpostaPredefiniti();
}

void ColoriPredefiniti()
{
    Imp.ColoriPredefiniti();
}

void LeggiImpostazioni()
{
    // The file is read into a separate record that replaces Imp only when the whole read succeeds.
    // Otherwise the defaults are used, so a half-read file never mixes into Imp.
    QFile f(FileImpostazioni);
    Impostazioni letta;
    if (f.open(QIODevice::ReadOnly) && ImpostazioniFile::leggi(f, letta))
        Imp = letta;
    else
        Imp.ImpostaPredefiniti();
}

bool SalvaImpostazioni()
{
    QString motivo;
    // A successful save clears the flag, so the next failure is reported again.
    if (scriviFileSicuro(FileImpostazioni, ImpostazioniFile::scrivi(Imp), &motivo)) {
        salvataggioFallitoDetto() = false;
        return true;
    }
    // Saves come at every return to the menu: a disk that stays full is told
    // once, and again only after a save has gone through in between.
    if (salvataggioFallitoDetto())
        return false;
    salvataggioFallitoDetto() = true;
    avvisaErrore(QStringLiteral("Non riesco a salvare le impostazioni di %1 (%2).\n"
                                "Le impostazioni restano in uso finché il programma è aperto.")
                     .arg(Utente, motivo));
    return false;
}

void setAvvisoErrore(std::function<void(const QString&)> f)
{
    // Passing an empty function makes avvisaErrore fall back to the log.
    avviso() = std::move(f);
}

void avvisaErrore(const QString& messaggio)
{
    // An empty std::function is checked first, because calling it would throw
    // std::bad_function_call.
    if (avviso())
        avviso()(messaggio);
    else
        qWarning().noquote() << messaggio;
}

void SuonoSi()
{
    suonoCasuale(QStringLiteral("suoni/si"));
}

void SuonoNo()
{
    suonoCasuale(QStringLiteral("suoni/no"));
}

void AvviaStato()
{
    Utente = UtentePredefinito;
    // Cleared so that a failure already reported before a restart is reported again.
    salvataggioFallitoDetto() = false;
    // FileImpostazioni must be set before LeggiImpostazioni below, which reads from it.
    FileImpostazioni = ProgramFolder::findCaseInsensitive(CartellaImpostazioni(), QStringLiteral("_predefinito.INI"));
    LinguaPersonaggio = QStringLiteral("&H410");
    PrefissoVoce.clear();
    Esatti = 0;
    Errati = 0;
    // svuota also ends a stopped recording, so a new run records from row 0.
    EserciziEseguiti.svuota();
    LeggiImpostazioni();
    RiempiTavolozza();
}

} // namespace Brolle
