// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFiles.h"

#include "MetafileReader.h"
#include "cGdiPlus.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QString shownName(const QString& fileName)
{
    return QStringLiteral("«") + QFileInfo(fileName).fileName() + QStringLiteral("»");
}

QString unreadable(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return QStringLiteral("Non trovo l'immagine %1.").arg(shownName(fileName));
    return QStringLiteral("Non riesco ad aprire l'immagine %1: il file è rovinato "
                          "oppure non è un'immagine.")
        .arg(shownName(fileName));
}

} // namespace

ImageFiles::LoadResult ImageFiles::load(const QString& fileName, cGdiPlus& codec)
{
    LoadResult result;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = (dot >= 0 ? fileName.mid(dot + 1) : fileName).toUpper();

    if (ext == QLatin1String("WMF") || ext == QLatin1String("EMF")) {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly) && file.size() <= MetafileReader::MaxFileBytes) {
            const QByteArray bytes = file.read(MetafileReader::MaxFileBytes + 1);
            result.image = MetafileReader::read(bytes, MetafileReader::formatOf(bytes));
        }
    } else if (ext == QLatin1String("PNG") || ext == QLatin1String("TIF") || ext == QLatin1String("TIFF")
               || ext == QLatin1String("JPE") || ext == QLatin1String("JFIF")) {
        result.image = codec.LoadPictureEx(fileName);
    } else if (ext == QLatin1String("BMP") || ext == QLatin1String("GIF")
               || ext == QLatin1String("JPG") || ext == QLatin1String("JPEG")) {
        QImageReader reader(fileName);
        reader.setDecideFormatFromContent(true);
        result.image = reader.read();
    } else {
        const QString name = QFileInfo(fileName).fileName();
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
    if (result.image.isNull()) {
        result.message = unreadable(fileName);
        return result;
    }
    result.kind = LoadResult::Picture;
    return result;
}

ImageFiles::SaveResult ImageFiles::save(const QImage& canvas, const QString& fileName,
                                        cGdiPlus& codec)
{
    SaveResult result;
    if (codec.PictureBoxToFile(canvas, fileName, JpegQuality) == -1) {
        result.saved = true;
        return result;
    }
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
