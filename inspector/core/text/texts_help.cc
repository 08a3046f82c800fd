// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the help windows: the comprehensive help and the FAQ topic by
// topic (a body paragraph is one source line ending in "\n"; adjacent literals
// only break it for the editor), the winner flow diagram, the quick help and
// the captions of the help windows.
constexpr TableText TEXTS[] = {
    {"help_1_heading", "1) Purpose", "1) Zweck und Grundidee"},
    {"help_1_body",
     "Vemora checks astrometric observations in the MPC 80-column format (obs80) against the MPC's WAMO "
     "service. WAMO tells for every observation line whether the MPC holds it, when it was submitted and "
     "to which object it was identified. From these answers the program works out, object by object, "
     "which observation earns the discovery credit, and gives every row its reason.\n"
     "\n"
     "The window keeps three things apart, each in a panel of its own:\n"
     "- Input window: the original input, exactly as it was loaded, downloaded or pasted.\n"
     "- WAMO output window: one cleaned result line per row, in the text format of the command-line program.\n"
     "- Table window: the analysed rows with times, nights, oppositions, the winner and the reasons.\n"
     "\n"
     "\"View WAMO Output\" opens a separate, read-only window with the original WAMO response lines of "
     "the last run, before the program's own clean-up. It shows what WAMO really answered; the table "
     "shows what the program made of it. The button can be pressed once a run has finished.\n",
     "Vemora prüft astrometrische Beobachtungen im 80-Spalten-Format des MPC (obs80) gegen den "
     "WAMO-Dienst des MPC. WAMO sagt zu jeder Beobachtungszeile, ob das MPC sie kennt, wann sie "
     "eingesendet wurde und welchem Objekt sie zugeordnet ist. Aus diesen Antworten ermittelt das "
     "Programm für jedes Objekt, welche Beobachtung die Entdeckung zugesprochen bekommt, und gibt jeder "
     "Zeile ihre Begründung.\n"
     "\n"
     "Das Programm hält drei Dinge auseinander, jedes in einem eigenen Fenster:\n"
     "- Eingabefenster: die Originaleingabe, genau so, wie sie geladen, heruntergeladen oder eingefügt "
     "wurde.\n"
     "- WAMO-Ausgabefenster: eine bereinigte Ergebniszeile pro Zeile, im Textformat des "
     "Kommandozeilenprogramms.\n"
     "- Tabellenfenster: die ausgewerteten Zeilen mit Zeiten, Nächten, Oppositionen, dem Winner und den "
     "Begründungen.\n"
     "\n"
     "\"WAMO-Ausgabe anzeigen\" öffnet ein eigenes, schreibgeschütztes Fenster mit den originalen "
     "WAMO-Antwortzeilen des letzten Laufs, vor der Bereinigung durch das Programm. Es zeigt, was WAMO "
     "wirklich geantwortet hat; die Tabelle zeigt, was das Programm daraus gemacht hat. Die Schaltfläche "
     "ist bedienbar, sobald ein Lauf fertig ist.\n"},
    {"help_2_heading",
     "2) Number, designation, comet, MPEC, or NEOCP/PCP input",
     "2) Eingabe über Nummer, Bezeichnung, Komet, MPEC oder NEOCP/PCP"},
    {"help_2_body",
     "The top field \"Number, designation, comet, MPEC\" takes one object or one circular; then press "
     "\"Download\". Examples:\n"
     "- 433 (a numbered minor planet; leading zeros are ignored)\n"
     "- 2025 NG74 (a provisional designation)\n"
     "- C/2025 A1 (a comet)\n"
     "- MPEC 2026-N10 or simply 2026-N10 (a Minor Planet Electronic Circular)\n"
     "- the web address of an MPEC page on the MPC web site\n"
     "\n"
     "Numbers, designations and names are looked up on the MPC's object page. The observations found "
     "there are loaded into the input window, the discovery sentence of the page appears under the table, "
     "and WAMO starts by itself. An MPEC loads the observation lines of the circular (section 4).\n"
     "\n"
     "Any other name is tried as a candidate of the NEOCP or PCP confirmation pages and their further "
     "sources. Only a candidate whose name matches exactly is loaded, never a similar one. When nothing "
     "matches, the program says so and the input stays as it was.\n"
     "\n"
     "The field keeps earlier entries in its drop-down list (section 10).\n",
     "Das obere Feld \"Nummer, Bezeichnung, Komet, MPEC\" nimmt ein Objekt oder ein Zirkular an; danach "
     "\"Download\" drücken. Beispiele:\n"
     "- 433 (ein nummerierter Kleinplanet; führende Nullen zählen nicht)\n"
     "- 2025 NG74 (eine provisorische Bezeichnung)\n"
     "- C/2025 A1 (ein Komet)\n"
     "- MPEC 2026-N10 oder einfach 2026-N10 (ein Minor Planet Electronic Circular)\n"
     "- die Webadresse einer MPEC-Seite auf der MPC-Website\n"
     "\n"
     "Nummern, Bezeichnungen und Namen werden auf der Objektseite des MPC gesucht. Die dort gefundenen "
     "Beobachtungen kommen ins Eingabefenster, der Entdeckungssatz der Seite erscheint unter der Tabelle, "
     "und WAMO startet von selbst. Ein MPEC lädt die Beobachtungszeilen des Zirkulars (Abschnitt 4).\n"
     "\n"
     "Jeder andere Name wird als Kandidat der Bestätigungsseiten NEOCP oder PCP und ihrer weiteren "
     "Quellen versucht. Geladen wird nur ein Kandidat, dessen Name genau passt, nie ein ähnlicher. Passt "
     "nichts, meldet das Programm das, und die Eingabe bleibt unverändert.\n"
     "\n"
     "Das Feld merkt sich frühere Eingaben in seiner Auswahlliste (Abschnitt 10).\n"},
    {"help_3_heading", "3) Loading files, URLs, and internet sources", "3) Datei, URL und Internetquelle laden"},
    {"help_3_body",
     "The field \"File/URL\" takes a local file or a web address. \"Select\" chooses a local text file; "
     "\"Load\" reads what the field names into the input window, and WAMO starts by itself once the lines "
     "are shown.\n"
     "- A local path, such as /home/user/obs/2024PT5.txt.\n"
     "- An address with a scheme (http://, https:// or ftp://) is downloaded, waiting 60 seconds at most.\n"
     "- An address without a scheme, such as www.example.org/obs/2024PT5.txt, is tried as a web address "
     "when no local file of that name exists: with https:// and then http:// in front (a name beginning "
     "with ftp. first with ftp://). The field then shows the address that worked.\n"
     "\n"
     "A downloaded text is taken as it is; links inside it are not followed. Lines of roving observers "
     "are left out. Lines can also be typed or pasted into the input window directly.\n"
     "\n"
     "All lines stay visible in the input window, headers and comments included. Only obs80-like lines "
     "are uploaded to WAMO: exactly 80 characters with a readable date, coordinates and a three-character "
     "station code. The start message of a run says how many lines stay visible on the left only.\n"
     "\n"
     "Loading replaces the input and clears the previous results. While an MPEC is active the program "
     "first asks whether to append the file to it (section 4).\n",
     "Das Feld \"Datei/URL\" nimmt eine lokale Datei oder eine Webadresse an. \"Wählen\" sucht eine "
     "lokale Textdatei aus; \"Laden\" liest das Genannte ins Eingabefenster, und WAMO startet von selbst, "
     "sobald die Zeilen angezeigt sind.\n"
     "- Ein lokaler Pfad, etwa /home/user/obs/2024PT5.txt.\n"
     "- Eine Adresse mit Schema (http://, https:// oder ftp://) wird heruntergeladen; gewartet wird "
     "höchstens 60 Sekunden.\n"
     "- Eine Adresse ohne Schema, etwa www.example.org/obs/2024PT5.txt, wird als Webadresse versucht, "
     "wenn es keine lokale Datei dieses Namens gibt: mit https:// und dann http:// davor (ein Name, der "
     "mit ftp. beginnt, zuerst mit ftp://). Das Feld zeigt danach die Adresse, die funktioniert hat.\n"
     "\n"
     "Ein heruntergeladener Text wird so genommen, wie er ist; Links darin werden nicht verfolgt. Zeilen "
     "beweglicher Beobachter (Rover) werden ausgelassen. Zeilen lassen sich auch direkt ins "
     "Eingabefenster tippen oder einfügen.\n"
     "\n"
     "Alle Zeilen bleiben im Eingabefenster sichtbar, auch Kopfzeilen und Kommentare. Zu WAMO hochgeladen "
     "werden nur obs80-artige Zeilen: genau 80 Zeichen mit lesbarem Datum, Koordinaten und dreistelligem "
     "Stationscode. Die Startmeldung eines Laufs nennt, wie viele Zeilen nur links sichtbar bleiben.\n"
     "\n"
     "Laden ersetzt die Eingabe und löscht die bisherigen Ergebnisse. Ist ein MPEC aktiv, fragt das "
     "Programm zuerst, ob die Datei angehängt werden soll (Abschnitt 4).\n"},
    {"help_4_heading", "4) MPEC workflow and appending data", "4) MPEC laden und Daten ergänzen"},
    {"help_4_body",
     "Enter an MPEC, for example MPEC 2026-N10, in the top field and press \"Download\". The program "
     "loads the observation lines of the circular and its issue time and keeps an MPEC context: the "
     "circular, its object and the issue time. The status line under the buttons shows it, for example "
     "\"MPEC: MPEC 2026-N10 | Object: 2026 NA1 | Issue: 2026-07-12 14:05 UT\"; the input window's title "
     "names the object and the issue time too.\n"
     "- When the lines of the circular carry a provisional or comet designation, all MPC observations of "
     "that object are appended at once, so that WAMO judges the circular against the whole history of the "
     "object. Lines that are already there are hidden as duplicates and counted in the status line.\n"
     "- With Settings -> \"Load extra MPC/SBX data for MPECs\" on, the program also reads a little about "
     "the object from the MPC and SBX web sites. When they cannot be reached, the circular is loaded all "
     "the same.\n"
     "- The issue time adds the table column \"MPEC diff\": the time from the WAMO submission to the "
     "issue of the circular.\n"
     "- File -> \"Append MPC object data for MPEC\" appends the object's MPC observations later; File -> "
     "\"MPEC info\" shows object, issue time and extra data; File -> \"Clear MPEC context\" ends the "
     "context.\n"
     "\n"
     "Loading a file while an MPEC context is active asks first. Yes appends the file to the MPEC data; "
     "the program then offers to rename the appended lines to the object of the MPEC, so that all data "
     "count as one object. No loads the file as new input and clears the MPEC context. Cancel loads "
     "nothing. Window -> \"Filter: appended rows\" shows the appended rows alone.\n",
     "Ein MPEC, etwa MPEC 2026-N10, ins obere Feld eingeben und \"Download\" drücken. Das Programm lädt "
     "die Beobachtungszeilen des Zirkulars und seine Issue-Zeit und hält einen MPEC-Kontext: das "
     "Zirkular, sein Objekt und die Issue-Zeit. Die Statuszeile unter den Schaltflächen zeigt ihn, etwa "
     "\"MPEC: MPEC 2026-N10 | Objekt: 2026 NA1 | Issue: 2026-07-12 14:05 UT\"; auch der Titel des "
     "Eingabefensters nennt Objekt und Issue-Zeit.\n"
     "- Tragen die Zeilen des Zirkulars eine provisorische oder eine Kometenbezeichnung, werden sofort "
     "alle MPC-Beobachtungen dieses Objekts angehängt, damit WAMO das Zirkular gegen die ganze Geschichte "
     "des Objekts beurteilt. Schon vorhandene Zeilen werden als Dubletten ausgeblendet und in der "
     "Statuszeile gezählt.\n"
     "- Mit Einstellungen -> \"MPEC-Zusatzdaten von MPC/SBX laden\" liest das Programm zusätzlich etwas "
     "über das Objekt von den Websites von MPC und SBX. Sind sie nicht erreichbar, wird das Zirkular "
     "trotzdem geladen.\n"
     "- Die Issue-Zeit fügt der Tabelle die Spalte \"MPEC-Diff\" hinzu: die Zeit von der WAMO-Einsendung "
     "bis zur Ausgabe des Zirkulars.\n"
     "- Datei -> \"MPC-Objektdaten zum MPEC anhängen\" hängt die MPC-Beobachtungen des Objekts später an; "
     "Datei -> \"MPEC-Info\" zeigt Objekt, Issue-Zeit und Zusatzdaten; Datei -> \"MPEC-Kontext löschen\" "
     "beendet den Kontext.\n"
     "\n"
     "Wird bei aktivem MPEC-Kontext eine Datei geladen, fragt das Programm zuerst. Ja hängt die Datei an "
     "die MPEC-Daten an; danach bietet das Programm an, die angehängten Zeilen auf das Objekt des MPEC "
     "umzubenennen, damit alle Daten als ein Objekt zählen. Nein lädt die Datei als neue Eingabe und "
     "löscht den MPEC-Kontext. Abbrechen lädt nichts. Fenster -> \"Filter: nur zugeladene Daten\" zeigt "
     "die angehängten Zeilen allein.\n"},
    {"help_5_heading", "5) ADES to obs80", "5) ADES nach obs80"},
    {"help_5_body",
     "ADES files are recognised when they are loaded: pipe-separated ADES (PSV) and simple ADES XML. "
     "Their observations are converted to obs80 lines, which take the place of the file's text in the "
     "input window; only obs80 goes to WAMO. The first line of the WAMO output window then gives their "
     "number, for example \"ADES -> obs80: 25 rows\".\n"
     "\n"
     "Rows that cannot be converted are listed with their reason in the ADES conversion report, Window -> "
     "\"ADES conversion report\". It is also written as wamo_ades_conversion_report.txt in the folder "
     "\"reports\" of the program folder (section 10). A file in which no row can be converted is loaded "
     "unchanged.\n",
     "ADES-Dateien werden beim Laden erkannt: ADES mit senkrechten Strichen getrennt (PSV) und einfaches "
     "ADES-XML. Ihre Beobachtungen werden in obs80-Zeilen umgewandelt, die im Eingabefenster an die "
     "Stelle des Dateitexts treten; zu WAMO geht nur obs80. Die erste Zeile des WAMO-Ausgabefensters "
     "nennt dann ihre Zahl, etwa \"ADES -> obs80: 25 Zeilen\".\n"
     "\n"
     "Zeilen, die sich nicht umwandeln lassen, stehen mit ihrem Grund im ADES-Konvertierungsbericht, "
     "Fenster -> \"ADES-Konvertierungsbericht\". Er wird auch als wamo_ades_conversion_report.txt im "
     "Ordner \"reports\" des Programmordners gespeichert (Abschnitt 10). Eine Datei, in der sich keine "
     "Zeile umwandeln lässt, wird unverändert geladen.\n"},
    {"help_6_heading", "6) Running WAMO and original output", "6) WAMO starten, Zwischenstände und Originalausgabe"},
    {"help_6_body",
     "A download or a loaded file starts WAMO by itself as soon as the input window shows the lines. "
     "\"Run WAMO\" (also File -> \"Run WAMO\") starts a run over the current input by hand, for example "
     "after lines were edited. Only one run exists at a time.\n"
     "\n"
     "While WAMO works, the WAMO output window shows one progress message at a time: the batches of up to "
     "1000 observations, answers taken from the cache, waits and retries, halved batches and single "
     "requests after errors, then the local analysis. Interim tables appear while batches come back (up "
     "to 3000 rows).\n"
     "\n"
     "The panel titles count what is shown:\n"
     "- Input window: the observation lines; after an MPEC also the object and the issue time.\n"
     "- WAMO output window: the valid WAMO returns.\n"
     "- Table window: the oppositions and the objects among the found rows.\n"
     "\n"
     "\"View WAMO Output\" opens the original-output window with the response lines as WAMO sent them, "
     "one per line and read-only. The button can be pressed once a run has finished. After a later run "
     "the same window shows the new lines, and a new run empties it. The WAMO output window shows at most "
     "2000 lines; the original-output window always shows all of them.\n",
     "Ein Download oder eine geladene Datei startet WAMO von selbst, sobald das Eingabefenster die Zeilen "
     "zeigt. \"WAMO starten\" (auch Datei -> \"WAMO starten\") startet einen Lauf über die aktuelle "
     "Eingabe von Hand, etwa nachdem Zeilen bearbeitet wurden. Es gibt immer nur einen Lauf.\n"
     "\n"
     "Während WAMO arbeitet, zeigt das WAMO-Ausgabefenster jeweils eine Fortschrittsmeldung: die Blöcke "
     "von bis zu 1000 Beobachtungen, Antworten aus dem Cache, Wartezeiten und Wiederholungen, halbierte "
     "Blöcke und Einzelabfragen nach Fehlern, danach die lokale Auswertung. Während Blöcke zurückkommen, "
     "erscheinen Zwischenstände der Tabelle (bis 3000 Zeilen).\n"
     "\n"
     "Die Fenstertitel zählen, was angezeigt wird:\n"
     "- Eingabefenster: die Beobachtungszeilen; nach einem MPEC auch Objekt und Issue-Zeit.\n"
     "- WAMO-Ausgabefenster: die gültigen WAMO-Rückgaben.\n"
     "- Tabellenfenster: die Oppositionen und die Objekte unter den gefundenen Zeilen.\n"
     "\n"
     "\"WAMO-Ausgabe anzeigen\" öffnet das Fenster der Originalausgabe mit den Antwortzeilen, wie WAMO "
     "sie geschickt hat, eine pro Zeile und schreibgeschützt. Die Schaltfläche ist bedienbar, sobald ein "
     "Lauf fertig ist. Nach einem späteren Lauf zeigt dasselbe Fenster die neuen Zeilen, und ein neuer "
     "Lauf leert es. Das WAMO-Ausgabefenster zeigt höchstens 2000 Zeilen; das Fenster der Originalausgabe "
     "zeigt immer alle.\n"},
    {"help_7_heading",
     "7) Table, columns, colors, and multiple objects",
     "7) Tabelle, Spalten, Farben und mehrere Objekte"},
    {"help_7_body",
     "The table shows one row per WAMO return: observation and submission time, station-local night, time "
     "difference, source, input source, WAMO code, coordinates, station, opposition, solar elongation, "
     "the discovery mark, the loser distance and the reason.\n"
     "- A right click on the table or its header opens the column menu: tick or untick columns; one "
     "column at least stays visible. The column \"Object\" is hidden by default. Choice, order and widths "
     "are kept for the next start.\n"
     "- \"Save table as CSV\" writes the visible columns in their order, with every row the table holds "
     "under the current filter and sort order, also the rows beyond the first 1000 that a large table shows.\n"
     "- Colours: with one object, rows of the same opposition share a colour; with several objects, each "
     "object has a colour of its own. Grey marks unknown or inferred values, the orange blinking row is "
     "the winner, blue is the current line. Window -> \"Opposition color legend\" lists the colours.\n"
     "- With several objects a narrow object stripe is the first column. A click on it opens the object "
     "menu: choose one object to see only its rows, or \"All objects\".\n"
     "- A click on a column header sorts by that column; a second click reverses the order. With several "
     "objects the rows are sorted inside each object, and the objects keep their order.\n",
     "Die Tabelle zeigt eine Zeile pro WAMO-Rückgabe: Beobachtungs- und Einsendezeit, stationslokale "
     "Nacht, Zeitdifferenz, Quelle, Eingabequelle, WAMO-Code, Koordinaten, Station, Opposition, "
     "Elongation zur Sonne, die Entdeckungsmarke, die Verliererdistanz und den Grund.\n"
     "- Ein Rechtsklick auf die Tabelle oder ihren Kopf öffnet das Spaltenmenü: Spalten an- oder "
     "abwählen; mindestens eine Spalte bleibt sichtbar. Die Spalte \"Objekt\" ist anfangs ausgeblendet. "
     "Auswahl, Reihenfolge und Breiten bleiben für den nächsten Start erhalten.\n"
     "- \"Tabelle als CSV speichern\" schreibt die sichtbaren Spalten in ihrer Reihenfolge, mit jeder "
     "Zeile, die die Tabelle unter dem aktuellen Filter und der aktuellen Sortierung hält, auch den "
     "Zeilen jenseits der ersten 1000, die eine große Tabelle anzeigt.\n"
     "- Farben: bei einem Objekt teilen sich die Zeilen einer Opposition eine Farbe; bei mehreren "
     "Objekten hat jedes Objekt eine eigene Farbe. Grau markiert unbekannte oder abgeleitete Werte, die "
     "orange blinkende Zeile ist der Winner, blau die aktuelle Zeile. Fenster -> "
     "\"Oppositions-Farblegende\" listet die Farben.\n"
     "- Bei mehreren Objekten ist ein schmaler Objektstreifen die erste Spalte. Ein Klick darauf öffnet "
     "das Objektmenü: ein Objekt wählen, um nur seine Zeilen zu sehen, oder \"Alle Objekte\".\n"
     "- Ein Klick auf einen Spaltenkopf sortiert nach dieser Spalte; ein zweiter Klick kehrt die "
     "Reihenfolge um. Bei mehreren Objekten wird innerhalb jedes Objekts sortiert, und die Objekte "
     "behalten ihre Reihenfolge.\n"},
    {"help_8_heading", "8) Discovery logic in brief", "8) Entdeckungslogik kurz erklärt"},
    {"help_8_body",
     "WAMO delivers the submission time of every observation. The program groups the found rows by object "
     "and, inside each object, by opposition.\n"
     "- An opposition can produce a winner only when its valid observations cover at least two observing "
     "nights.\n"
     "- Nights are station-local: a night runs from local noon to the next local noon at the observing "
     "station and carries the date of its evening.\n"
     "- The 2N-ready time of an opposition is the submission time at which its second night was complete.\n"
     "- The winning opposition is the one whose two nights were complete earliest by submission time, not "
     "simply the one with the earliest observation.\n"
     "- Inside the winning opposition the earliest valid submission wins; when two submissions share the "
     "same time, the earlier observation wins.\n"
     "- Observations at a solar elongation below 30 degrees cannot win.\n"
     "- Two different stations in the same night count as one night by default, as at the MPC. Settings "
     "-> \"Count two different stations in one night as two nights\" changes that.\n"
     "- Settings -> \"Max. submission delay\" can exclude observations submitted too long after they were "
     "made; 0, the default, switches this rule off.\n"
     "\n"
     "Every row carries its reason in the column \"Reason\". Window -> \"Discovery audit\" explains the "
     "decision row by row, and the winner flow diagram at the end of this help shows the order of the steps.\n",
     "WAMO liefert die Einsendezeit jeder Beobachtung. Das Programm gruppiert die gefundenen Zeilen nach "
     "Objekt und innerhalb jedes Objekts nach Opposition.\n"
     "- Eine Opposition kann nur dann einen Winner haben, wenn ihre gültigen Beobachtungen mindestens "
     "zwei Beobachtungsnächte abdecken.\n"
     "- Nächte sind stationslokal: eine Nacht reicht von Mittag zu Mittag Ortszeit der beobachtenden "
     "Station und trägt das Datum ihres Abends.\n"
     "- Der 2N-fertig-Zeitpunkt einer Opposition ist die Einsendezeit, zu der ihre zweite Nacht "
     "vollständig war.\n"
     "- Gewinner-Opposition ist die, deren zwei Nächte nach Einsendezeit am frühesten vollständig waren, "
     "nicht einfach die mit der frühesten Beobachtung.\n"
     "- Innerhalb der Gewinner-Opposition gewinnt die früheste gültige Einsendung; haben zwei "
     "Einsendungen dieselbe Zeit, gewinnt die frühere Beobachtung.\n"
     "- Beobachtungen mit einer Elongation zur Sonne unter 30 Grad können nicht gewinnen.\n"
     "- Zwei verschiedene Stationen in derselben Nacht zählen standardmäßig als eine Nacht, wie beim MPC. "
     "Einstellungen -> \"Zwei verschiedene Stationen in einer Nacht als zwei Nächte zählen\" ändert das.\n"
     "- Einstellungen -> \"Max. Einsendeverzug\" kann Beobachtungen ausschließen, die zu lange nach der "
     "Beobachtung eingesendet wurden; 0, der Standard, schaltet diese Regel aus.\n"
     "\n"
     "Jede Zeile trägt ihre Begründung in der Spalte \"Grund\". Fenster -> \"Discovery-Audit\" erklärt "
     "die Entscheidung zeilenweise, und das Winner-Ablaufdiagramm am Ende dieser Hilfe zeigt die "
     "Reihenfolge der Schritte.\n"},
    {"help_9_heading",
     "9) Satellites, comets, and historical WAMO IDs",
     "9) Satelliten, Kometen und historische WAMO-IDs"},
    {"help_9_body",
     "An observation from a satellite takes two obs80 lines. With Settings -> \"Satellite filter: send "
     "uppercase S, skip lowercase s\" on, as by default, the first line (note S) is sent to WAMO and the "
     "second line (note s) is skipped.\n"
     "- Satellite observations count toward the nights of an opposition, and an opposition observed only "
     "from a satellite can win.\n"
     "- Instead of nights, satellite observations count in 12-hour windows per station: an observation 12 "
     "hours or more after the start of the current window opens the next one.\n"
     "\n"
     "Comets are judged by the same rule as asteroids; the winner's reason then carries the note that the "
     "asteroid discovery rule does not apply to comets. Window -> \"Filter: comets\" shows the comet rows.\n"
     "\n"
     "Some old observations return a WAMO value of only 19 characters. That is not a full WAMO ID but an "
     "incomplete historical one: the row gets no WAMO code, the observation time stands in for the "
     "missing submission time, and the row is shaded grey as an inferred value.\n",
     "Eine Beobachtung von einem Satelliten besteht aus zwei obs80-Zeilen. Mit Einstellungen -> "
     "\"Satellitenfilter: großes S senden, kleines s auslassen\", wie standardmäßig, geht die erste Zeile "
     "(Kennung S) an WAMO, und die zweite Zeile (Kennung s) wird ausgelassen.\n"
     "- Satellitenbeobachtungen zählen für die Nächte einer Opposition, und eine nur von einem Satelliten "
     "beobachtete Opposition kann gewinnen.\n"
     "- Statt in Nächten zählen Satellitenbeobachtungen in 12-Stunden-Fenstern pro Station: eine "
     "Beobachtung 12 Stunden oder mehr nach dem Beginn des aktuellen Fensters eröffnet das nächste.\n"
     "\n"
     "Kometen werden nach derselben Regel wie Asteroiden beurteilt; die Begründung des Winners trägt dann "
     "den Hinweis, dass die Entdeckungsregel für Asteroiden nicht für Kometen gilt. Fenster -> \"Filter: "
     "Kometen\" zeigt die Kometenzeilen.\n"
     "\n"
     "Manche alten Beobachtungen liefern einen WAMO-Wert von nur 19 Zeichen. Das ist keine vollständige "
     "WAMO-ID, sondern eine unvollständige historische: die Zeile bekommt keinen WAMO-Code, die "
     "Beobachtungszeit steht für die fehlende Einsendezeit, und die Zeile wird als abgeleiteter Wert grau "
     "hinterlegt.\n"},
    {"help_10_heading",
     "10) Settings, history, cache, info, and logs",
     "10) Einstellungen, Verlauf, Cache, Info und Logs"},
    {"help_10_body",
     "Settings are changed in the menu \"Settings\" and saved at once, together with font, language and "
     "window layout, in the layout file (normally ~/.wamo/vemora_gui_layout.json).\n"
     "- History: the top field and the field \"File/URL\" keep earlier entries in their drop-down lists. "
     "Settings -> \"Number history length\" and \"File history length\" set their length: 30 keeps the "
     "last 30 entries, 0 keeps all. Ctrl+Delete or Ctrl+Backspace in a field deletes its current entry "
     "from the list.\n"
     "- WAMO cache: earlier WAMO answers are kept in the file wamo_cache.sqlite in the folder \"cache\" "
     "beside the program, so that repeated requests need not go online again. Settings -> \"Use WAMO "
     "cache\" switches it on or off, \"WAMO cache info\" shows its path and entries, \"Delete WAMO cache "
     "file\" removes it. The cache is a local SQLite file that never runs in SQLite's WAL mode; when old "
     "-wal or -shm side files lie beside it, it is blocked and left untouched.\n"
     "- Station cache: the MPC's list of observatory codes, which gives the station longitudes for the "
     "local nights, is kept beside the WAMO cache. Settings -> \"Refresh station cache\" reloads it, "
     "\"Show stations without longitude\" lists the gaps. Large NEOCP/PCP sources are kept in "
     "cache/neocp_pcpp of the program folder.\n"
     "- Help -> \"About / version\" shows the version, the version date and the path of the program.\n"
     "- Logs: every start writes one log file, logs/vemora_gui_YYYYMMDD_HHMMSS.log in the program folder, "
     "or in the system's temporary folder when that cannot be written. Reports go to the folder "
     "\"reports\" there; Window -> \"Open reports folder\" opens it.\n"
     "- The program folder is the folder of vemora_gui, or its parent when that folder is named \"dist\"; "
     "for an installed program, or when that folder cannot be written, it is ~/.local/share/vemora.\n"
     "- Update check: once a day the program asks in the background whether a newer version has been "
     "published. When a newer version has been out for 60 days or more, WAMO runs and downloads are "
     "refused until the current version is installed, and the download page is opened.\n",
     "Einstellungen werden im Menü \"Einstellungen\" geändert und sofort gespeichert, zusammen mit "
     "Schrift, Sprache und Fensteranordnung, in der Layoutdatei (normalerweise "
     "~/.wamo/vemora_gui_layout.json).\n"
     "- Verlauf: das obere Feld und das Feld \"Datei/URL\" merken sich frühere Eingaben in ihren "
     "Auswahllisten. Einstellungen -> \"Nummern-Verlauf Länge\" und \"Datei-Verlauf Länge\" legen ihre "
     "Länge fest: 30 behält die letzten 30 Einträge, 0 behält alle. Strg+Entf oder Strg+Rücktaste in "
     "einem Feld löscht seinen aktuellen Eintrag aus der Liste.\n"
     "- WAMO-Cache: frühere WAMO-Antworten liegen in der Datei wamo_cache.sqlite im Ordner \"cache\" "
     "neben dem Programm, damit wiederholte Abfragen nicht erneut online gehen müssen. Einstellungen -> "
     "\"WAMO-Cache verwenden\" schaltet ihn ein oder aus, \"WAMO-Cache-Info\" zeigt Pfad und Einträge, "
     "\"WAMO-Cachedatei löschen\" entfernt ihn. Der Cache ist eine lokale SQLite-Datei, die nie im "
     "WAL-Modus von SQLite läuft; liegen alte -wal- oder -shm-Nebendateien daneben, wird er gesperrt und "
     "nicht angerührt.\n"
     "- Stationscache: die Liste der Observatoriumscodes des MPC, die die Längengrade der Stationen für "
     "die lokalen Nächte liefert, liegt neben dem WAMO-Cache. Einstellungen -> \"Stationscache "
     "aktualisieren\" lädt sie neu, \"Stationen ohne Längengrad anzeigen\" listet die Lücken. Große "
     "NEOCP/PCP-Quellen liegen in cache/neocp_pcpp des Programmordners.\n"
     "- Hilfe -> \"Info / Version\" zeigt die Version, das Versionsdatum und den Pfad des Programms.\n"
     "- Logs: jeder Start schreibt eine Logdatei, logs/vemora_gui_JJJJMMTT_HHMMSS.log im Programmordner, "
     "oder im temporären Ordner des Systems, wenn dort nicht geschrieben werden kann. Berichte landen "
     "dort im Ordner \"reports\"; Fenster -> \"Reports-Ordner öffnen\" öffnet ihn.\n"
     "- Der Programmordner ist der Ordner von vemora_gui, oder sein übergeordneter Ordner, wenn er "
     "\"dist\" heißt; bei einem installierten Programm, oder wenn dort nicht geschrieben werden kann, ist "
     "es ~/.local/share/vemora.\n"
     "- Update-Prüfung: einmal am Tag fragt das Programm im Hintergrund, ob eine neuere Version "
     "erschienen ist. Ist eine neuere Version seit 60 Tagen oder länger erschienen, werden WAMO-Läufe und "
     "Downloads verweigert, bis die aktuelle Version installiert ist, und die Downloadseite wird geöffnet.\n"},
    {"faq_1_heading", "What is WAMO used for?", "Was mache ich mit WAMO?"},
    {"faq_1_body",
     "WAMO compares your obs80 observations with what the MPC returns for them: whether each line is "
     "known, when it was submitted and to which object it belongs. From that the program derives the "
     "table rows, the oppositions, the submission times and the winner of every object.\n",
     "WAMO vergleicht obs80-Beobachtungen mit dem, was das MPC dazu zurückgibt: ob jede Zeile bekannt "
     "ist, wann sie eingesendet wurde und zu welchem Objekt sie gehört. Daraus leitet das Programm die "
     "Tabellenzeilen, die Oppositionen, die Einsendezeiten und den Winner jedes Objekts ab.\n"},
    {"faq_2_heading", "How do I load data from the internet?", "Wie lade ich Daten aus dem Internet?"},
    {"faq_2_body",
     "Enter the address in the field \"File/URL\" and press \"Load\". An obvious link without a scheme, "
     "such as www.example.org/obs.txt, is tried with https:// and http:// in front when no local file of "
     "that name exists.\n",
     "Die Adresse ins Feld \"Datei/URL\" eintragen und \"Laden\" drücken. Ein offensichtlicher Link ohne "
     "Schema, etwa www.example.org/obs.txt, wird mit https:// und http:// davor versucht, wenn es keine "
     "lokale Datei dieses Namens gibt.\n"},
    {"faq_3_heading", "What can I enter in the top field?", "Welche Eingaben akzeptiert das obere Feld?"},
    {"faq_3_body",
     "- numbers, such as 433\n"
     "- provisional designations, such as 2025 NG74\n"
     "- comets, such as C/2025 A1\n"
     "- MPECs, such as MPEC 2026-N10 or 2026-N10, and MPEC addresses\n"
     "- NEOCP/PCP names; only an exact match is loaded\n",
     "- Nummern, etwa 433\n"
     "- provisorische Bezeichnungen, etwa 2025 NG74\n"
     "- Kometen, etwa C/2025 A1\n"
     "- MPECs, etwa MPEC 2026-N10 oder 2026-N10, und MPEC-Adressen\n"
     "- NEOCP/PCP-Namen; geladen wird nur ein genauer Treffer\n"},
    {"faq_4_heading", "What does No data found mean?", "Warum steht manchmal Keine Daten gefunden?"},
    {"faq_4_body",
     "No matching observations were found for the input, for example a NEOCP/PCP name that no source "
     "lists, or a download that returned no obs80 lines. It is not a format error, and the input stays as "
     "it was.\n",
     "Zur Eingabe wurden keine passenden Beobachtungen gefunden, etwa ein NEOCP/PCP-Name, den keine "
     "Quelle führt, oder ein Download ohne obs80-Zeilen. Das ist kein Formatfehler, und die Eingabe "
     "bleibt, wie sie war.\n"},
    {"faq_5_heading", "Can WAMO read ADES files?", "Kann WAMO ADES-Dateien lesen?"},
    {"faq_5_body",
     "Yes: pipe-separated ADES (PSV) and simple ADES XML are converted to obs80 when they are loaded. "
     "Rows that cannot be converted are listed in the ADES conversion report (Window -> \"ADES conversion "
     "report\").\n",
     "Ja: ADES mit senkrechten Strichen getrennt (PSV) und einfaches ADES-XML werden beim Laden in obs80 "
     "umgewandelt. Zeilen, die sich nicht umwandeln lassen, stehen im ADES-Konvertierungsbericht (Fenster "
     "-> \"ADES-Konvertierungsbericht\").\n"},
    {"faq_6_heading", "What do the colors mean?", "Was bedeuten die Farben?"},
    {"faq_6_body",
     "- With one object, rows of the same opposition share a colour.\n"
     "- With several objects, each object has a colour of its own.\n"
     "- Orange blinking: the winner.\n"
     "- Blue: the current row.\n"
     "- Grey: inferred or unknown values.\n",
     "- Bei einem Objekt teilen sich die Zeilen einer Opposition eine Farbe.\n"
     "- Bei mehreren Objekten hat jedes Objekt eine eigene Farbe.\n"
     "- Orange blinkend: der Winner.\n"
     "- Blau: die aktuelle Zeile.\n"
     "- Grau: abgeleitete oder unbekannte Werte.\n"},
    {"faq_7_heading",
     "Why does the earliest observation not simply win?",
     "Warum reicht nicht einfach die früheste Beobachtung?"},
    {"faq_7_body",
     "First the opposition whose two observing nights were complete earliest by submission time wins. "
     "Only inside that opposition does the earliest valid submission win.\n",
     "Zuerst gewinnt die Opposition, deren zwei Beobachtungsnächte nach Einsendezeit am frühesten "
     "vollständig waren. Erst innerhalb dieser Opposition gewinnt die früheste gültige Einsendung.\n"},
    {"faq_8_heading", "What does 2N-ready mean?", "Was bedeutet 2N-fertig?"},
    {"faq_8_body",
     "The time at which an opposition has two observing nights completed by submissions. Oppositions are "
     "compared by this time.\n",
     "Der Zeitpunkt, zu dem eine Opposition zwei durch Einsendungen vollständige Beobachtungsnächte hat. "
     "Oppositionen werden nach diesem Zeitpunkt verglichen.\n"},
    {"faq_9_heading",
     "Why do two different stations in one night not count twice?",
     "Warum zählen zwei verschiedene Stationen in einer Nacht nicht doppelt?"},
    {"faq_9_body",
     "The MPC counts such a night once. The setting \"Count two different stations in one night as two "
     "nights\" changes that; it is off by default.\n",
     "Das MPC zählt eine solche Nacht einmal. Die Einstellung \"Zwei verschiedene Stationen in einer "
     "Nacht als zwei Nächte zählen\" ändert das; sie ist standardmäßig aus.\n"},
    {"faq_10_heading", "How are satellite observations handled?", "Wie werden Satelliten behandelt?"},
    {"faq_10_body",
     "- The first line with uppercase S is sent, the second line with lowercase s is skipped.\n"
     "- Satellite observations count toward the nights.\n"
     "- An opposition observed only from satellites may win.\n"
     "- Instead of a night, a 12-hour window per station counts.\n",
     "- Die erste Zeile mit großem S wird gesendet, die zweite mit kleinem s ausgelassen.\n"
     "- Satellitenbeobachtungen zählen für die Nächte.\n"
     "- Eine nur von Satelliten beobachtete Opposition kann gewinnen.\n"
     "- Statt einer Nacht zählt ein 12-Stunden-Fenster pro Station.\n"},
    {"faq_11_heading",
     "What happens if I load a file after an MPEC?",
     "Was passiert, wenn ich nach einem MPEC eine Datei lade?"},
    {"faq_11_body",
     "The program asks whether to append the file to the MPEC data or to load it as new input and start "
     "anew. Cancel loads nothing.\n",
     "Das Programm fragt, ob die Datei an die MPEC-Daten angehängt oder als neue Eingabe geladen und neu "
     "begonnen werden soll. Abbrechen lädt nichts.\n"},
    {"faq_12_heading", "What does MPEC diff mean?", "Was bedeutet MPEC-Diff?"},
    {"faq_12_body",
     "The time between the WAMO submission and the issue of the MPEC, before or after the publication.\n",
     "Die Zeit zwischen der WAMO-Einsendung und der Ausgabe des MPEC, vor oder nach der Veröffentlichung.\n"},
    {"faq_13_heading", "What does the cache do?", "Was macht der Cache?"},
    {"faq_13_body",
     "The WAMO cache keeps earlier answers locally and speeds up repeated requests. It can be switched "
     "off and deleted in Settings, and it is a local SQLite file without SQLite's WAL mode. Station data "
     "and large NEOCP/PCP sources are cached too.\n",
     "Der WAMO-Cache hält frühere Antworten lokal und beschleunigt wiederholte Abfragen. Er lässt sich "
     "unter Einstellungen ausschalten und löschen und ist eine lokale SQLite-Datei ohne den WAL-Modus von "
     "SQLite. Auch Stationsdaten und große NEOCP/PCP-Quellen werden zwischengespeichert.\n"},
    {"faq_14_heading", "Where do I see the version?", "Wo sehe ich die Version?"},
    {"faq_14_body",
     "Help -> \"About / version\" shows the version, the version date and the path of the program.\n",
     "Hilfe -> \"Info / Version\" zeigt die Version, das Versionsdatum und den Pfad des Programms.\n"},
    {"flow_title", "Winner flow diagram", "Winner-Ablaufdiagramm"},
    {"flow_1_label", "Start", "Start"},
    {"flow_1_text", "Observations are available.", "Beobachtungen liegen vor."},
    {"flow_2_label", "Yes/No", "Ja/Nein"},
    {"flow_2_text",
     "Are there valid WAMO returns with timing data?",
     "Gibt es gültige WAMO-Rückgaben mit Zeitdaten?"},
    {"flow_3_label", "No", "Nein"},
    {"flow_3_text", "No winner: no usable WAMO timing data.", "Kein Winner: keine verwertbaren WAMO-Zeitdaten."},
    {"flow_4_label", "Yes", "Ja"},
    {"flow_4_text", "Group by object and opposition.", "Nach Objekt und Opposition gruppieren."},
    {"flow_5_label", "Yes/No", "Ja/Nein"},
    {"flow_5_text",
     "Does an opposition have at least two observing nights?",
     "Hat eine Opposition mindestens zwei Beobachtungsnächte?"},
    {"flow_6_label", "No", "Nein"},
    {"flow_6_text", "No winner for this opposition.", "Kein Winner für diese Opposition."},
    {"flow_7_label", "Yes", "Ja"},
    {"flow_7_text",
     "Determine the 2N-ready timestamp for every usable opposition.",
     "Für jede brauchbare Opposition den 2N-fertig-Zeitpunkt bestimmen."},
    {"flow_8_label", "Compare", "Vergleich"},
    {"flow_8_text",
     "The opposition with the earliest 2N-ready timestamp wins the opposition comparison.",
     "Die Opposition mit dem frühesten 2N-fertig-Zeitpunkt gewinnt den Oppositionsvergleich."},
    {"flow_9_label", "Winner", "Winner"},
    {"flow_9_text",
     "Inside that winning opposition, earliest submission time wins; if tied, earliest observation wins.",
     "Innerhalb dieser Gewinner-Opposition gewinnt die früheste Submission Time; bei Gleichstand die "
     "frühere Beobachtung."},
    {"quick_help_title", "WAMO quick help", "WAMO Kurzhilfe"},
    {"quick_help_text",
     "Quick help:\n"
     "\n"
     "1. Load a number, designation, comet, MPEC, or file.\n"
     "2. Run WAMO.\n"
     "3. Colors group oppositions; orange blinks the winner; blue is the current line.\n"
     "4. Window -> Filter shows winners, problem rows, late submissions, or comets.\n"
     "5. Window -> Discovery audit explains the decision row by row.\n"
     "\n"
     "For details: Help -> Comprehensive Help or Help -> FAQ.",
     "Kurzhilfe:\n"
     "\n"
     "1. Nummer, Bezeichnung, Komet, MPEC oder Datei laden.\n"
     "2. WAMO starten.\n"
     "3. Farben gruppieren Oppositionen; orange blinkt der Winner; blau ist die aktuelle Zeile.\n"
     "4. Fenster -> Filter zeigt Winner, Problemzeilen, zu späte Einsendungen oder Kometen.\n"
     "5. Fenster -> Discovery-Audit erklärt die Entscheidung zeilenweise.\n"
     "\n"
     "Für Details: Hilfe -> Ausführliche Hilfe oder Hilfe -> FAQ."},
    {"window_search", "Search:", "Suche:"},
    {"window_save_html", "Save as HTML", "Als HTML speichern"},
    {"window_open_in_browser", "Open in browser", "Im Browser öffnen"},
    {"window_close", "Close", "Schließen"},
    {"window_html_box_title", "HTML", "HTML"},
};

}  // namespace

// The span covers the whole array, so an entry added to TEXTS is found by its key without a change
// here. Numbers are part of the keys, as in help_4_heading with help_4_body or flow_2_label with
// flow_2_text, and each pair has to keep the same one. The bodies also refer to each other by the
// number typed in the headings, such as "(section 10)", so renumbering a heading means correcting
// those references in both languages. Figures are typed out too: the 1000 rows in help_7_body do
// not follow a change to MAX_TABLE_RENDER_ROWS.
MessageTable help_messages() { return {"help", TEXTS}; }

}  // namespace vemora::inspector
