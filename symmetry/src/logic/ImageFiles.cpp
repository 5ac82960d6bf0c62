// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFiles.h"

#include "MetafileReader.h"
#include "cGdiPlus.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <new>

namespace {

// The file name without its folder, set in guillemets for the messages.
QString shownName(const QString& fileName)
{
    return QStringLiteral("«") + QFileInfo(fileName).fileName() + QStringLiteral("»");
}

// A missing file is checked first, so it reports "not found" whatever `why` says. `Damaged` and
// any code not listed fall to the default "damaged or not an image" text.
QString unreadable(const QString& fileName, MetafileReader::Failure why = MetafileReader::Failure::Damaged)
{
    using MetafileReader::Failure;
    if (!QFileInfo(fileName).isFile())
        return QStringLiteral("Non trovo l'immagine %1.").arg(shownName(fileName));
    const QString head = QStringLiteral("Non riesco ad aprire l'immagine %1: ").arg(shownName(fileName));
    const QString otherFormat = QStringLiteral("\nSe puoi, salvala in un altro formato (per esempio PNG) "
                                               "e aprila di nuovo.");
    switch (why) {
    case Failure::Empty:
        return head + QStringLiteral("non contiene nessun disegno.");
    case Failure::TooLarge:
        return head + QStringLiteral("è troppo grande, non c'è abbastanza memoria per disegnarla.") + otherFormat;
    case Failure::TooSlow:
        return head + QStringLiteral("è troppo complicata, disegnarla richiede troppo tempo.") + otherFormat;
    case Failure::Failed:
        return head + QStringLiteral("il disegno si è interrotto prima della fine.") + otherFormat;
    case Failure::NoHelper:
        return head + QStringLiteral("manca «%1», la parte di Specchiole che disegna le immagini WMF "
                                     "ed EMF.\nBisogna installare di nuovo Specchiole.")
                          .arg(QLatin1String(MetafileReader::HelperName));
    case Failure::NoAnswer:
        return head + QStringLiteral("la parte di Specchiole che disegna le immagini WMF ed EMF "
                                     "non ha risposto, l'immagine non c'entra.\nRiprova fra poco.");
    default:
        return head + QStringLiteral("il file è rovinato oppure non è un'immagine.");
    }
}

ImageFiles::LoadResult loadFile(const QString& fileName, cGdiPlus& codec, const ConfinedRun::Cancel* cancel)
{
    using ImageFiles::LoadResult;
    LoadResult result;
    // The text after the last dot, upper-cased; a name without a dot is taken whole. A dot in a
    // folder name can mislead this: "dir.v2/pic" gives "V2/PIC", which then counts as unsupported.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = (dot >= 0 ? fileName.mid(dot + 1) : fileName).toUpper();

    if (ext == QLatin1String("WMF") || ext == QLatin1String("EMF")) {
        QFile file(fileName);
        // When the file cannot be opened, `image` stays null and the check at the end reports it
        // as unreadable.
        if (file.open(QIODevice::ReadOnly)) {
            // One byte more than `MaxFileBytes` is read, so a longer file reaches the reader
            // longer than the limit.
            const QByteArray bytes = file.read(MetafileReader::MaxFileBytes + 1);
            MetafileReader::Result drawn = MetafileReader::read(bytes, MetafileReader::formatOf(bytes), cancel);
            // Cancelling returns with no message, unlike every other failure.
            if (drawn.failure == MetafileReader::Failure::Cancelled) {
                result.kind = LoadResult::Cancelled;
                return result;
            }
            if (drawn.failure != MetafileReader::Failure::None) {
                result.message = unreadable(fileName, drawn.failure);
                return result;
            }
            result.image = std::move(drawn.image);
        }
    } else if (ext == QLatin1String("PNG") || ext == QLatin1String("TIF") || ext == QLatin1String("TIFF")
               || ext == QLatin1String("JPE") || ext == QLatin1String("JFIF")) {
        // These extensions are decoded by `codec`; the ones below go through Qt.
        result.image = codec.LoadPictureEx(fileName);
    } else if (ext == QLatin1String("BMP") || ext == QLatin1String("GIF")
               || ext == QLatin1String("JPG") || ext == QLatin1String("JPEG")) {
        QImageReader reader(fileName);
        // The format is taken from the bytes, so a file with the wrong one of these extensions
        // still loads if Qt knows its real format.
        reader.setDecideFormatFromContent(true);
        result.image = reader.read();
    } else {
        const QString name = QFileInfo(fileName).fileName();
        // The extension shown in this message comes from the bare file name, with its dot, so
        // folder names do not affect it.
        const int nameDot = name.lastIndexOf(QLatin1Char('.'));
        result.message =
            (nameDot >= 0 ? QStringLiteral("Non so aprire %1: Specchiole non legge le immagini di "
                                           "tipo «%2».")
                                .arg(shownName(fileName), name.mid(nameDot))
                          : QStringLiteral("Non so aprire %1: il nome non dice che tipo di "
                                           "immagine sia.")
                                .arg(shownName(fileName)))
            + QStringLiteral("\nScegli un'immagine BMP, GIF, JPEG, PNG, TIFF, WMF o EMF.");
        return result;
    }
    // Any reader that produced no picture gets the generic unreadable message.
    if (result.image.isNull()) {
        result.message = unreadable(fileName);
        return result;
    }
    result.kind = LoadResult::Picture;
    return result;
}

} // namespace

ImageFiles::LoadResult ImageFiles::load(const QString& fileName, cGdiPlus& codec,
                                        const ConfinedRun::Cancel* cancel)
{
    // Out-of-memory anywhere in loading becomes the "too large" message instead of an exception.
    try {
        return loadFile(fileName, codec, cancel);
    } catch (const std::bad_alloc&) {
        // A file or picture too large for the memory left.
        LoadResult result;
        result.message = unreadable(fileName, MetafileReader::Failure::TooLarge);
        return result;
    }
}

ImageFiles::SaveResult ImageFiles::save(const QImage& canvas, const QString& fileName,
                                        cGdiPlus& codec)
{
    SaveResult result;
    // Going by this test, `PictureBoxToFile` returns -1 on success; any other value leaves
    // `lastStatus()` to pick the message.
    if (codec.PictureBoxToFile(canvas, fileName, JpegQuality) == -1) {
        result.saved = true;
        return result;
    }
    // Used only in the unknown-format message; an empty extension switches to the wording about
    // the name.
    const QString ext = cGdiPlus::fileExtension(fileName);
    switch (codec.lastStatus()) {
    case cGdiPlus::UnknownImageFormat:
        result.message =
            (ext.isEmpty() ? QStringLiteral("Il nome %1 non dice in che formato salvare il disegno.")
                                 .arg(shownName(fileName))
                           : QStringLiteral("Non so salvare i disegni nel formato «.%1».").arg(ext))
            + QStringLiteral("\nIl disegno non è stato salvato: usa un nome che finisce con "
                             ".bmp, .gif, .jpg, .png o .tif.");
        break;
    case cGdiPlus::AccessDenied:
        result.message = QStringLiteral("Il disegno non è stato salvato: non si può scrivere "
                                        "il file %1 in quella cartella.\nProva a salvarlo in "
                                        "un'altra cartella.")
                             .arg(shownName(fileName));
        break;
    default:
        result.message = QStringLiteral("Il disegno non è stato salvato: la scrittura del file "
                                        "%1 non è riuscita.\nControlla la cartella e lo spazio "
                                        "sul disco, poi riprova.")
                             .arg(shownName(fileName));
        break;
    }
    return result;
}
