#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the metafiles of this folder again: real pictures written by programs
# of Debian, and pictures made to show one mapping each.  tst_MetafileCorpus
# opens each one and compares it with what wmf2svg or emf2svg-conv draw of it,
# or with LibreOffice's picture of it (NAME.libreoffice.png, written here).
# Needs libreoffice-draw-nogui (or libreoffice-draw), inkscape, gnuplot-nox,
# imagemagick and python3; the tests need none of them, only the files this
# writes.
#
# Which program made which file:
#   LibreOffice's headless converter (soffice --convert-to wmf / emf), from
#   the SVG drawings in sources/:
#     forme       filled and outlined shapes
#     immagine    an embedded bitmap beside shapes
#     testo       text in two faces, one line of it rotated
#     formula     a formula set as text, a fraction bar between
#     capovolto   an arrow drawn in a flipped y axis
#     grande      a poster page of 1500 x 1900 mm; LibreOffice gives it a
#                 frame of 1360 x 1760 mm (5140 x 6649 pixels, more than a
#                 picture may be: it opens scaled down) and draws the page's
#                 border outside that frame
#   Inkscape (--export-type=emf / wmf), from sources/casa.svg:
#     casa_inkscape.emf, casa_inkscape.wmf
#   gnuplot's EMF terminal, from sources/grafico.gp:
#     grafico.emf  a bar chart with a line, axes, key and titles
#   LibreOffice's converter, from the drawings make_office.py writes in
#   sources/ (see there): grafico_scuro, tabella, simboli, sfumature (.emf)
#   LibreOffice's converter, from the poster make_poster.py writes in
#   sources/: manifesto (.emf, .wmf), a frame of 12047 x 15591 pixels full of
#   records (the benchmark's largest pictures)
#   make_degenerate.py: records with values at the edge of what they may hold
#   (see there): arco_raggio_zero, penna_larga (.emf)
#   make_raster.py: a bitmap combined with the picture by a raster operation
#   (see there): maschera, maschera_su, maschera_girata (.emf)
#   make_mappings.py: the scene drawn through one mapping each (see there):
#     finestra_su, finestra_su_senza_cornice, viewport_su, isotropico, metrica_*, salva_ripristina,
#     scala_sposta, pixel, testo_ruotato, archi, archi_su (.wmf); archi, archi_su (.emf)
#   make_texts.py: texts placed through a mapping each (see there): etichetta_windows
#     (a record as Windows wrote it, its bounds with it), testo_su, sfondo_opaco
#     (.emf, .wmf), dingbats (.emf)
#   make_objects.py: drawing states that keep their objects through the
#     object table's changes (see there): oggetti_penna, oggetti_pennello,
#     oggetti_carattere, oggetti_cancellati (.wmf, .emf), ripristini (.wmf)
#   make_places.py: far more objects made, selected and deleted than an
#     object table holds at once (see there): posti_* (.wmf)
#   make_short_bitmaps.py: bitmaps shorter than their headers say, in every
#     bitmap record (see there): corta_* (.wmf, .emf)
#   make_regions.py: clipping regions and rectangles, saved and restored (see
#     there): regione_*, ritaglio_* (.wmf, .emf), regioni_* (.emf)
# LibreOffice's pictures of the files compared with its own: each file opened
# by its converter, written as PNG and cut to what it draws.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A profile of its own, so that a LibreOffice already running is not asked.
office=(soffice "-env:UserInstallation=file://$work/profile" --headless)
for format in wmf emf; do
  "${office[@]}" --convert-to "$format" --outdir "$work" \
    sources/forme.svg sources/immagine.svg sources/testo.svg sources/formula.svg \
    sources/capovolto.svg sources/grande.svg >/dev/null
done
for name in forme immagine testo formula capovolto grande; do
  cp "$work/$name.wmf" "$work/$name.emf" .
done

inkscape sources/casa.svg --export-type=emf --export-filename=casa_inkscape.emf 2>/dev/null
inkscape sources/casa.svg --export-type=wmf --export-filename=casa_inkscape.wmf 2>/dev/null

(cd "$work" && gnuplot "$OLDPWD/sources/grafico.gp") && cp "$work/grafico.emf" .

python3 make_texts.py
python3 make_office.py
"${office[@]}" --convert-to emf --outdir . sources/grafico_scuro.fodg sources/tabella.fodg \
  sources/simboli.fodg sources/sfumature.fodg >/dev/null

python3 make_poster.py
for format in wmf emf; do
  "${office[@]}" --convert-to "$format" --outdir . sources/manifesto.fodg >/dev/null
done

python3 make_mappings.py
python3 make_degenerate.py
python3 make_raster.py
python3 make_objects.py
python3 make_places.py
python3 make_short_bitmaps.py
python3 make_regions.py
rm -rf __pycache__ ../fixtures/__pycache__

for file in grafico_scuro.emf tabella.emf simboli.emf sfumature.emf archi.wmf archi_su.wmf \
  etichetta_windows.emf testo_su.emf sfondo_opaco.emf testo_ruotato.wmf; do
  "${office[@]}" --convert-to png --outdir "$work" "$file" >/dev/null
  convert "$work/${file%.*}.png" -trim +repage "${file%.*}.libreoffice.png"
done
# The object tables' and the clipping files come as WMF and EMF of one name:
# each picture is named after its whole file name.  (LibreOffice clips to
# these rectangles and region modes as the published records say; it draws
# the others' regions as if there were none.)
for file in oggetti_*.wmf oggetti_*.emf ritaglio_intersecato.wmf ritaglio_intersecato.emf regioni_modi.emf; do
  "${office[@]}" --convert-to png --outdir "$work" "$file" >/dev/null
  convert "$work/${file%.*}.png" -trim +repage "$file.libreoffice.png"
done
