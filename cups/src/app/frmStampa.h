// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StampaCalcoli.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// A text box with its up-down: the arrows change the box's number by 1
// within their own bounds and report it as an edit of the box.
class CasellaNumero : public QWidget
{
    Q_OBJECT
public:
    CasellaNumero(int minimo, int massimo, QWidget* parent = nullptr);
    QLineEdit* testo = nullptr;
    QToolButton* su = nullptr;
    QToolButton* giu = nullptr;
    void setTestoNumero(int n); // written by the program: no edit reported
signals:
    void modificato(); // typed, or changed by the arrows
private:
    void passo(int d);
    int m_min, m_max;
};

// The sheet's preview: the frame around it, the sheet and the image on it.
class AnteprimaFoglio : public QWidget
{
    Q_OBJECT
public:
    explicit AnteprimaFoglio(QWidget* parent = nullptr);
    void setFoglio(QSize dimensioni);
    void setImmagine(const QImage* immagine, QRect posto);
    QSize foglio() const { return m_foglio; }
    QRect posto() const { return m_posto; }
    QRect areaFoglio() const; // the sheet inside the widget
    QLabel* lblStampaInCorso = nullptr;
    QSize sizeHint() const override;
    void setLato(int lato) { m_lato = lato; updateGeometry(); }
protected:
    void paintEvent(QPaintEvent*) override;
private:
    QSize m_foglio;
    QRect m_posto;
    const QImage* m_immagine = nullptr;
    int m_lato = 127;
};

// The print dialog: a window or a picture of the program printed on a chosen
// printer, at a position and size in millimetres on the printable area
// (directly or through a scale), in a number of copies, with a preview of
// the sheet.  Modal; the printer, the copies and the sheet's settings are
// kept for the whole run.
class frmStampa : public QDialog
{
    Q_OBJECT
public:
    // The entry for every caller.  sorgente: a window (printed whole) or a
    // picture control; null opens the printer settings only.  Margins and
    // size in mm; orientamento 1 portrait, 2 landscape, 0 as it is; titolo
    // empty: none.  Without DocH_mm nothing is printed ("Parametri errati.").
    static void StampaFPB(QWidget* sorgente, int DocX_mm, int DocY_mm, int DocW_mm,
                          std::optional<double> DocH_mm, int orientamento = 0,
                          const QString& titolo = QString(), std::optional<double> scala = std::nullopt);
    // The exercise windows' "foglio orizzontale" (2) / "foglio verticale" (1).
    static void stampaFinestra(QWidget* finestra, int orientamento);
    // A picture to colour: portrait, 10, 10, 100 x 100 mm.
    static void stampaFigura(QWidget* figura);
    // The printable size (mm) of the current printer's sheet in that
    // orientation (1, 2; 0 as it is); -1, -1 when there is no printer or the
    // orientation is not 1 or 2.
    static QSize FoglioStampa(int orientamento = 0);

    // While a dialog is open (tests, and the caller's own code): the one shown.
    static frmStampa* aperto();

    // Controls, as their names in the dialog.
    QGroupBox* Frame1 = nullptr;
    QComboBox* cboPrinterNames = nullptr;
    QPushButton* cmdProprieta = nullptr;
    QLabel* imgPrinter = nullptr;
    QGroupBox* Frame2 = nullptr;
    AnteprimaFoglio* picPreview = nullptr;
    QLabel* lblFgW = nullptr;
    QLabel* lblFgH = nullptr;
    QLabel* lblFuoriFoglio = nullptr;
    QTimer* Timer1 = nullptr;
    CasellaNumero* txtPrX = nullptr;
    CasellaNumero* txtPrY = nullptr;
    QCheckBox* chkCentro = nullptr;
    QPushButton* cmdOrigine = nullptr;
    CasellaNumero* txtPrW = nullptr;
    CasellaNumero* txtPrH = nullptr;
    QCheckBox* chkProporzioni = nullptr;
    QPushButton* cmdMax = nullptr;
    QLabel* lblLblScala = nullptr;
    QLabel* lblPScala = nullptr;
    QLineEdit* txtScala = nullptr;
    QToolButton* cmdScalaOK = nullptr;
    QLabel* lblLblNCopie = nullptr;
    CasellaNumero* txtNCopies = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdChiudi = nullptr;

    const StampaCalcoli::Modello& modello() const { return m; }

    void cmdStampa_Click();
    void cmdChiudi_Click();
    void cmdOK_Click();
    void cmdMax_Click();
    void cmdOrigine_Click();
    void cmdProprieta_Click();
    void applicaScala();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    frmStampa();
    void preparaApertura(const QStringList& nomi);
    void stampanteScelta(int indice);
    void DrawSheet();
    void UpdatePreview();
    void mostraValori();
    void margineModificato(bool x);
    void larghezzaModificata();
    void altezzaModificata();
    void copieModificate();
    void proporzioniCambiate(bool on);
    void centroCambiato(bool on);
    // True once every copy went to the printer.  False when the scale
    // question was cancelled, or when a copy could not be printed (said in a
    // message box): the dialog then stays open.
    bool PrintObject();

    StampaCalcoli::Modello m;
    QPointer<QWidget> Sorgente;
    bool HaSorgente = false;
    bool sorgenteFinestra = false;
    QImage immagine;
    QString Titolo;
    int OrientamentoRichiesto = 0;
    QString NomeStampanteScelta;
    int NCopieSalvate = 0;
    StampaCalcoli::Memoria memoriaSalvata;
    bool rossoAcceso = true;
};
