# A bar chart with a line, axes, a key and titles, written by gnuplot's
# EMF terminal.
set terminal emf color size 640,480 font "Liberation Sans,12"
set output "grafico.emf"
set title "Disegni della settimana"
set xlabel "Giorno"
set ylabel "Disegni"
set style fill solid 0.8 border -1
set boxwidth 0.6
set yrange [0:10]
set xtics ("Lun" 1, "Mar" 2, "Mer" 3, "Gio" 4, "Ven" 5)
set key top left
plot "-" using 1:2 with boxes lc rgb "#2060c0" title "Classe A", \
     "-" using 1:2 with linespoints lw 2 lc rgb "#c03020" title "Classe B"
1 3
2 5
3 8
4 6
5 9
e
1 2
2 4
3 4
4 7
5 5
e
