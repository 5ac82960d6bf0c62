#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the LibreOffice drawings (flat XML) in sources/ that make_corpus.sh
# turns into EMF pictures with LibreOffice's own converter:
#   grafico_scuro   a chart drawn as office programs draw one: a dark ground,
#                   a black plot area, a bold title, axes of hairlines, axis
#                   labels turned by 45 degrees, an axis title turned upright,
#                   three hundred small point markers
#   tabella         a table of four columns and six rows, its head shaded,
#                   under a title
#   simboli         texts in the Symbol and Wingdings faces (Greek letters and
#                   signs, characters above 0x80) beside plain ones
#   sfumature       shapes filled with colour gradients, a text turned by 30
#                   degrees, shapes cut by the picture's frame
# Only the faces of fonts-dejavu-core and fonts-liberation2 are named, and
# the two symbol faces.  Run it from this folder.
import math
import random

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"')


def document(width, height, styles, shapes):
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.graphics">
<office:styles>
 <draw:gradient draw:name="azzurro" draw:style="linear" draw:start-color="#ffffff" draw:end-color="#1060c0" draw:angle="0" draw:border="0%"/>
 <draw:gradient draw:name="prato" draw:style="axial" draw:start-color="#104010" draw:end-color="#80e080" draw:angle="900" draw:border="0%"/>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="pm"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="{width}cm" fo:page-height="{height}cm"/></style:page-layout>
 <style:style style:name="dp" style:family="drawing-page"/>
{styles}
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm" draw:style-name="dp"/></office:master-styles>
<office:body><office:drawing><draw:page draw:name="p1" draw:master-page-name="Default">
{shapes}
</draw:page></office:drawing></office:body></office:document>
'''


def gstyle(name, graphic, text=''):
    t = f'<style:text-properties {text}/>' if text else ''
    return f'<style:style style:name="{name}" style:family="graphic"><style:graphic-properties {graphic}/>{t}</style:style>'


def pstyle(name, text):
    return f'<style:style style:name="{name}" style:family="paragraph"><style:text-properties {text}/></style:style>'


def rect(style, x, y, w, h):
    return f'<draw:rect draw:style-name="{style}" svg:x="{x:.3f}cm" svg:y="{y:.3f}cm" svg:width="{w:.3f}cm" svg:height="{h:.3f}cm"/>'


def line(style, x1, y1, x2, y2):
    return (f'<draw:line draw:style-name="{style}" svg:x1="{x1:.3f}cm" svg:y1="{y1:.3f}cm" '
            f'svg:x2="{x2:.3f}cm" svg:y2="{y2:.3f}cm"/>')


def text(style, para, x, y, w, h, words, angle=0):
    # A text frame, turned about its top left corner by angle degrees.
    if angle:
        place = (f'draw:transform="rotate({math.radians(angle):.6f}) translate({x:.3f}cm {y:.3f}cm)" '
                 f'svg:width="{w:.3f}cm" svg:height="{h:.3f}cm"')
    else:
        place = f'svg:x="{x:.3f}cm" svg:y="{y:.3f}cm" svg:width="{w:.3f}cm" svg:height="{h:.3f}cm"'
    return (f'<draw:frame draw:style-name="{style}" {place}><draw:text-box>'
            f'<text:p text:style-name="{para}">{words}</text:p></draw:text-box></draw:frame>')


def dark_chart():
    styles = '\n'.join([
        gstyle('fondo', 'draw:fill="solid" draw:fill-color="#1e2a44" draw:stroke="none"'),
        gstyle('area', 'draw:fill="solid" draw:fill-color="#000000" draw:stroke="none"'),
        gstyle('asse', 'draw:stroke="solid" svg:stroke-color="#ffffff" svg:stroke-width="0cm"'),
        gstyle('griglia', 'draw:stroke="solid" svg:stroke-color="#505050" svg:stroke-width="0cm"'),
        gstyle('punto', 'draw:fill="solid" draw:fill-color="#ffd000" draw:stroke="none"'),
        gstyle('scritta', 'draw:fill="none" draw:stroke="none" draw:auto-grow-height="false" '
               'fo:padding="0cm" draw:textarea-vertical-align="top"'),
        pstyle('titolo', 'fo:font-family="Liberation Sans" fo:font-size="16pt" fo:font-weight="bold" fo:color="#ffffff"'),
        pstyle('etichetta', 'fo:font-family="Liberation Sans" fo:font-size="9pt" fo:color="#ffffff"'),
        pstyle('nome', 'fo:font-family="DejaVu Sans" fo:font-size="10pt" fo:color="#ffe080"'),
    ])
    left, top, right, bottom = 2.0, 1.6, 15.4, 8.0
    shapes = [rect('fondo', 0, 0, 16, 10), rect('area', left, top, right - left, bottom - top),
              text('scritta', 'titolo', 4.0, 0.3, 9, 1, 'Temperature del mese')]
    for i in range(7):  # grid and labels across: 0..60, turned by 45 degrees
        x = left + (right - left) * i / 6
        shapes.append(line('griglia', x, top, x, bottom))
        shapes.append(text('scritta', 'etichetta', x - 0.1, bottom + 0.9, 1.4, 0.45, f'giorno {i * 10}', 45))
    for i in range(6):  # grid and labels down: 0..50
        y = bottom - (bottom - top) * i / 5
        shapes.append(line('griglia', left, y, right, y))
        shapes.append(text('scritta', 'etichetta', left - 0.8, y - 0.2, 0.7, 0.45, f'{i * 20}'))
    shapes.append(line('asse', left, top, left, bottom))
    shapes.append(line('asse', left, bottom, right, bottom))
    shapes.append(text('scritta', 'nome', 0.3, 6.0, 3.0, 0.5, 'Gradi', 90))
    random.seed(7)
    s = 0.05  # half a marker's side
    for i in range(300):
        u = i / 300
        v = 0.5 + 0.3 * math.sin(u * 9) + random.uniform(-0.06, 0.06)
        x, y = left + (right - left) * u, bottom - (bottom - top) * v
        shapes.append(f'<draw:polygon draw:style-name="punto" svg:x="{x - s:.3f}cm" svg:y="{y - s:.3f}cm" '
                      f'svg:width="{2 * s:.3f}cm" svg:height="{2 * s:.3f}cm" svg:viewBox="0 0 2 2" '
                      f'draw:points="1,0 2,1 1,2 0,1"/>')
    return document(16, 10, styles, '\n'.join(shapes))


def table():
    cells = [['Animale', 'Zampe', 'Ali', 'Casa'], ['Gatto', '4', '0', 'tana'], ['Gallina', '2', '2', 'pollaio'],
             ['Ragno', '8', '0', 'ragnatela'], ['Ape', '6', '4', 'alveare'], ['Pesce', '0', '0', 'mare']]
    styles = '\n'.join([
        gstyle('cornice', 'draw:fill="none" draw:stroke="none"'),
        '<style:style style:name="testa" style:family="table-cell"><style:graphic-properties draw:fill="solid" '
        'draw:fill-color="#c8d8f0"/><style:paragraph-properties fo:border="0.03cm solid #000000"/></style:style>',
        '<style:style style:name="cella" style:family="table-cell"><style:graphic-properties draw:fill="solid" '
        'draw:fill-color="#ffffff"/><style:paragraph-properties fo:border="0.03cm solid #000000"/></style:style>',
        '<style:style style:name="colonna" style:family="table-column"><style:table-column-properties style:column-width="3cm"/></style:style>',
        '<style:style style:name="riga" style:family="table-row"><style:table-row-properties style:row-height="0.8cm"/></style:style>',
        pstyle('p', 'fo:font-family="Liberation Serif" fo:font-size="12pt" fo:color="#000000"'),
        pstyle('h', 'fo:font-family="Liberation Sans" fo:font-size="12pt" fo:font-weight="bold" fo:color="#000000"'),
    ])
    rows = []
    for r, row in enumerate(cells):
        style, para = ('testa', 'h') if r == 0 else ('cella', 'p')
        rows.append('<table:table-row table:style-name="riga">' + ''.join(
            f'<table:table-cell table:style-name="{style}"><text:p text:style-name="{para}">{c}</text:p></table:table-cell>'
            for c in row) + '</table:table-row>')
    styles += '\n' + pstyle('titolo', 'fo:font-family="DejaVu Sans" fo:font-size="18pt" fo:font-weight="bold" fo:color="#008000"')
    shapes = (text('cornice', 'titolo', 0.5, 0.2, 8, 1, 'Gli animali')
              + f'<draw:frame draw:style-name="cornice" svg:x="0.5cm" svg:y="1.4cm" svg:width="12cm" svg:height="4.8cm">'
              f'<table:table><table:table-column table:style-name="colonna" table:number-columns-repeated="4"/>'
              + ''.join(rows) + '</table:table></draw:frame>')
    return document(13, 6.7, styles, shapes)


def symbols():
    styles = '\n'.join([
        gstyle('scritta', 'draw:fill="none" draw:stroke="none" fo:padding="0cm" draw:auto-grow-height="false"'),
        pstyle('piano', 'fo:font-family="Liberation Sans" fo:font-size="20pt" fo:color="#000000"'),
        pstyle('simbolo', 'fo:font-family="Symbol" style:font-charset="x-symbol" fo:font-size="24pt" fo:color="#0000c0"'),
        pstyle('ding', 'fo:font-family="Wingdings" style:font-charset="x-symbol" fo:font-size="24pt" fo:color="#c00000"'),
    ])
    shapes = [text('scritta', 'piano', 0.5, 0.3, 5, 1, 'Greco:'),
              text('scritta', 'simbolo', 4.5, 0.3, 10, 1.2, 'abgdpWS &#xF0A5;&#xF0B9;&#xF0C5;'),
              text('scritta', 'piano', 0.5, 1.8, 5, 1, 'Segni:'),
              text('scritta', 'ding', 4.5, 1.8, 10, 1.2, '&#xF04A;&#xF04C;&#xF0FC;&#xF0FB;&#xF06C;&#xF06E;&#xF0AB;'),
              text('scritta', 'piano', 0.5, 3.3, 14, 1, 'Fine della prova')]
    return document(15, 4.6, styles, '\n'.join(shapes))


def gradients():
    styles = '\n'.join([
        gstyle('cielo', 'draw:fill="gradient" draw:fill-gradient-name="azzurro" draw:gradient-step-count="24" draw:stroke="solid" svg:stroke-color="#000000"'),
        gstyle('sole', 'draw:fill="solid" draw:fill-color="#ffc000" draw:stroke="none"'),
        gstyle('erba', 'draw:fill="gradient" draw:fill-gradient-name="prato" draw:gradient-step-count="24" draw:stroke="none"'),
        gstyle('scritta', 'draw:fill="none" draw:stroke="none" fo:padding="0cm" draw:auto-grow-height="false"'),
        gstyle('blu', 'draw:fill="solid" draw:fill-color="#2040a0" draw:stroke="none"'),
        pstyle('grande', 'fo:font-family="DejaVu Sans" fo:font-size="22pt" fo:font-weight="bold" fo:color="#800080"'),
    ])
    shapes = [rect('cielo', 0.5, 0.5, 9, 4),
              rect('erba', 0.5, 4.5, 9, 2),
              # shapes reaching past the page: the picture's frame cuts them
              rect('blu', 9.0, 5.5, 4, 4),
              '<draw:ellipse draw:style-name="sole" svg:x="-1cm" svg:y="-1cm" svg:width="2.5cm" svg:height="2.5cm"/>',
              text('scritta', 'grande', 1.0, 3.6, 6, 1.2, 'Buongiorno!', 30)]
    return document(10, 7, styles, '\n'.join(shapes))


if __name__ == '__main__':
    for name, make in (('grafico_scuro', dark_chart), ('tabella', table), ('simboli', symbols),
                       ('sfumature', gradients)):
        with open(f'sources/{name}.fodg', 'w', encoding='utf-8') as f:
            f.write(make())
