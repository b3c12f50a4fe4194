<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AddMenu</name>
    <message>
        <source>Recent timers and presets</source>
        <translation>Zuletzt gestartete Timer und Vorlagen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Zuletzt gestartet</translation>
    </message>
    <message>
        <source>No timer started yet</source>
        <translation>Noch kein Timer gestartet</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>No presets: &quot;Save as preset&quot; in a card&apos;s menu makes one</source>
        <translation>Keine Vorlagen: „Als Vorlage speichern“ im Menü einer Karte legt eine an</translation>
    </message>
    <message>
        <source>Edit presets…</source>
        <translation>Vorlagen bearbeiten …</translation>
    </message>
</context>
<context>
    <name>AlarmSound</name>
    <message>
        <source>Kelvo Timers: the alarm sound cannot be played (%1); timers that run out ring silently.</source>
        <translation>Kelvo Timers: Der Weckton kann nicht abgespielt werden (%1); ablaufende Timer klingeln nicht.</translation>
    </message>
</context>
<context>
    <name>Attention</name>
    <message>
        <source>Timer</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>Time is up after %1.</source>
        <translation>Die Zeit ist um, nach %1.</translation>
    </message>
    <message>
        <source>Time is up: it is %1.</source>
        <translation>Die Zeit ist um: Es ist %1.</translation>
    </message>
    <message>
        <source>Time is up.</source>
        <translation>Die Zeit ist um.</translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation>Kelvo Timers</translation>
    </message>
    <message>
        <source>+%1 s</source>
        <translation>+%1 s</translation>
    </message>
    <message>
        <source>%1 · %2 – Kelvo Timers</source>
        <translation>%1 · %2 – Kelvo Timers</translation>
    </message>
    <message>
        <source>%1 – Kelvo Timers</source>
        <translation>%1 – Kelvo Timers</translation>
    </message>
    <message>
        <source>%1 · %2 – %3 – Kelvo Timers</source>
        <translation>%1 · %2 – %3 – Kelvo Timers</translation>
    </message>
</context>
<context>
    <name>BackgroundDesk</name>
    <message>
        <source>Kelvo Timers</source>
        <translation>Kelvo Timers</translation>
    </message>
    <message>
        <source>Kelvo Timers cannot start with the session: %1</source>
        <translation>Kelvo Timers kann nicht mit der Sitzung starten: %1</translation>
    </message>
    <message>
        <source>Kelvo Timers still starts with the session: %1</source>
        <translation>Kelvo Timers startet weiterhin mit der Sitzung: %1</translation>
    </message>
    <message>
        <source>The timers go on</source>
        <translation>Die Timer laufen weiter</translation>
    </message>
    <message>
        <source>Kelvo Timers runs on in the tray and rings when a timer runs out. To end it, choose Quit in the tray&apos;s menu or press Ctrl+Q.</source>
        <translation>Kelvo Timers läuft in der Kontrollleiste weiter und klingelt, wenn ein Timer abläuft. Zum Beenden „Beenden“ im Menü des Symbols wählen oder Strg+Q drücken.</translation>
    </message>
    <message>
        <source>Timers are running. Keep them running in the background?</source>
        <translation>Timer laufen. Sollen sie im Hintergrund weiterlaufen?</translation>
    </message>
    <message>
        <source>In the background they still ring when they run out. Starting Kelvo Timers again shows the desk.</source>
        <translation>Im Hintergrund klingeln sie weiterhin, wenn sie ablaufen. Ein neuer Start von Kelvo Timers zeigt den Tisch.</translation>
    </message>
    <message>
        <source>Keep running</source>
        <translation>Weiterlaufen lassen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Remember my choice</source>
        <translation>Meine Wahl merken</translation>
    </message>
</context>
<context>
    <name>CanberraPlayer</name>
    <message>
        <source>A timer ran out</source>
        <translation>Ein Timer ist abgelaufen</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Start with an empty desk.</source>
        <translation>Mit einem leeren Tisch beginnen.</translation>
    </message>
    <message>
        <source>With --add: count to this clock time (HH:MM or HH:MM:SS).</source>
        <translation>Mit --add: bis zu dieser Uhrzeit zählen (HH:MM oder HH:MM:SS).</translation>
    </message>
    <message>
        <source>With --add: add the timer without starting it.</source>
        <translation>Mit --add: den Timer hinzufügen, ohne ihn zu starten.</translation>
    </message>
    <message>
        <source>Start every timer on the desk.</source>
        <translation>Jeden Timer des Tisches starten.</translation>
    </message>
    <message>
        <source>Print the desk&apos;s timers, one a line: id, name, mode, state and seconds left (below zero: over), separated by tabs.</source>
        <translation>Die Timer des Tisches ausgeben, einen je Zeile: Kennung, Name, Modus, Zustand und verbleibende Sekunden (unter null: überzogen), durch Tabulatoren getrennt.</translation>
    </message>
    <message>
        <source>With --list: print the timers as JSON.</source>
        <translation>Mit --list: die Timer als JSON ausgeben.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt die Hilfe zu den Befehlszeilenoptionen an.</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>Zeigt die Versionsinformationen an.</translation>
    </message>
    <message>
        <source>A desk of countdown timers. The desk is kept between runs; one desk runs per session, and a second start hands its request to it.</source>
        <translation>Ein Tisch voller Countdown-Timer. Der Tisch bleibt zwischen zwei Starts erhalten; je Sitzung läuft ein Tisch, und ein zweiter Start übergibt ihm seine Anfrage.</translation>
    </message>
    <message>
        <source>A timer set file to open instead of the kept desk.</source>
        <translation>Eine Timer-Datei, die statt des aufbewahrten Tisches geöffnet wird.</translation>
    </message>
    <message>
        <source>With --add: how long the timer counts.</source>
        <translation>Mit --add: wie lange der Timer zählt.</translation>
    </message>
    <message>
        <source>give --add once</source>
        <translation>--add nur einmal angeben</translation>
    </message>
    <message>
        <source>--at and --stopped go with --add</source>
        <translation>--at und --stopped gehören zu --add</translation>
    </message>
    <message>
        <source>--json goes with --list</source>
        <translation>--json gehört zu --list</translation>
    </message>
    <message>
        <source>--list goes alone (or with --json)</source>
        <translation>--list steht allein (oder mit --json)</translation>
    </message>
    <message>
        <source>the name has %1 characters, more than the %2 a timer takes</source>
        <translation>der Name hat %1 Zeichen, mehr als die %2, die ein Timer fasst</translation>
    </message>
    <message>
        <source>give --add NAME either a DURATION or --at TIME, not both</source>
        <translation>--add NAME entweder eine DURATION oder --at TIME geben, nicht beides</translation>
    </message>
    <message>
        <source>--add NAME needs one DURATION (90s, 4m, 1h30m, 01:30:00) or --at TIME</source>
        <translation>--add NAME braucht eine DURATION (90s, 4m, 1h30m, 01:30:00) oder --at TIME</translation>
    </message>
    <message>
        <source>give one FILE</source>
        <translation>nur eine Datei (FILE) angeben</translation>
    </message>
    <message>
        <source>give a FILE alone, or --new, --add or --start-all, not a FILE with them</source>
        <translation>eine Datei (FILE) allein angeben oder --new, --add oder --start-all, nicht beides zusammen</translation>
    </message>
    <message>
        <source>Add a timer called NAME, counting DURATION (90s, 4m, 1h30m, 01:30:00) or to the clock time given with --at, and start it. NAME alone may carry the time, as typed on the desk: &quot;pasta 9m&quot;, &quot;tea 3:30&quot;, &quot;bus at 17:30&quot;.</source>
        <translation>Einen Timer namens NAME hinzufügen, der DURATION (90s, 4m, 1h30m, 01:30:00) oder bis zu der mit --at angegebenen Uhrzeit zählt, und ihn starten. NAME allein darf die Zeit tragen, wie auf dem Tisch getippt: „Nudeln 9 Min“, „Tee 3:30“, „Bus um 17:30“.</translation>
    </message>
    <message>
        <source>Start with the window hidden: the desk runs in the tray, and starting the program again shows it.</source>
        <translation>Mit verborgenem Fenster beginnen: Der Tisch läuft in der Kontrollleiste, und ein neuer Start des Programms zeigt ihn.</translation>
    </message>
</context>
<context>
    <name>Counter</name>
    <message>
        <source>Time left</source>
        <translation>Restzeit</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Nicht gestartet</translation>
    </message>
    <message>
        <source>%1, not started</source>
        <translation>%1, nicht gestartet</translation>
    </message>
    <message>
        <source>%1 left, paused</source>
        <translation>noch %1, angehalten</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>Time is up</source>
        <translation>Die Zeit ist um</translation>
    </message>
    <message>
        <source>%1 over</source>
        <translation>%1 überzogen</translation>
    </message>
    <message>
        <source>%1 hour</source>
        <translation>%1 Stunde</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 Stunden</translation>
    </message>
    <message>
        <source>%1 minute</source>
        <translation>%1 Minute</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>%1 second</source>
        <translation>%1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
</context>
<context>
    <name>DeskKeeper</name>
    <message>
        <source>%1 was not opened: %2</source>
        <translation>%1 wurde nicht geöffnet: %2</translation>
    </message>
    <message>
        <source>The desk starts empty.</source>
        <translation>Der Tisch beginnt leer.</translation>
    </message>
    <message>
        <source>The desk kept from the last run (%1) could not be read: %2. It was set aside as %3.</source>
        <translation>Der beim letzten Lauf aufbewahrte Tisch (%1) ließ sich nicht lesen: %2. Er wurde als %3 beiseitegelegt.</translation>
    </message>
    <message>
        <source>The desk kept from the last run (%1) could not be read: %2. Nor could it be set aside, so the desk is not kept this time.</source>
        <translation>Der beim letzten Lauf aufbewahrte Tisch (%1) ließ sich nicht lesen: %2. Er ließ sich auch nicht beiseitelegen, daher wird der Tisch diesmal nicht aufbewahrt.</translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation>der Ordner %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Kelvo Timers: the desk could not be kept in %1: %2</source>
        <translation>Kelvo Timers: Der Tisch konnte nicht in %1 aufbewahrt werden: %2</translation>
    </message>
    <message>
        <source>%1

The changes since the desk was last kept will be missing the next time Kelvo Timers starts.</source>
        <translation>%1

Die Änderungen seit dem letzten Aufbewahren des Tisches fehlen beim nächsten Start von Kelvo Timers.</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>das System nannte keinen Grund</translation>
    </message>
    <message>
        <source>The timers stay on screen, but changes made now are lost when Kelvo Timers ends.</source>
        <translation>Die Timer bleiben auf dem Bildschirm, aber Änderungen gehen verloren, wenn Kelvo Timers endet.</translation>
    </message>
    <message>
        <source>The desk could not be kept in %1: %2.</source>
        <translation>Der Tisch konnte nicht in %1 aufbewahrt werden: %2.</translation>
    </message>
    <message>
        <source>The timers stay on screen; the next change tries again.</source>
        <translation>Die Timer bleiben auf dem Bildschirm; die nächste Änderung versucht es erneut.</translation>
    </message>
    <message>
        <source>When Kelvo Timers last ended: %1</source>
        <translation>Als Kelvo Timers zuletzt endete: %1</translation>
    </message>
</context>
<context>
    <name>DeskModel</name>
    <message>
        <source>%1 added</source>
        <translation>%1 hinzugefügt</translation>
    </message>
    <message>
        <source>%1 deleted</source>
        <translation>%1 gelöscht</translation>
    </message>
    <message numerus="yes">
        <source>%n timers deleted</source>
        <translation>
            <numerusform>%n Timer gelöscht</numerusform>
            <numerusform>%n Timer gelöscht</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 restarted</source>
        <translation>%1 neu gestartet</translation>
    </message>
    <message>
        <source>%1 started</source>
        <translation>%1 gestartet</translation>
    </message>
    <message numerus="yes">
        <source>%n timers restarted</source>
        <translation>
            <numerusform>%n Timer neu gestartet</numerusform>
            <numerusform>%n Timer neu gestartet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n timers started</source>
        <translation>
            <numerusform>%n Timer gestartet</numerusform>
            <numerusform>%n Timer gestartet</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 counts a duration</source>
        <translation>%1 zählt eine Dauer</translation>
    </message>
    <message>
        <source>%1 counts to a clock time</source>
        <translation>%1 zählt bis zu einer Uhrzeit</translation>
    </message>
    <message>
        <source>%1 paused</source>
        <translation>%1 angehalten</translation>
    </message>
    <message>
        <source>%1 resumed</source>
        <translation>%1 fortgesetzt</translation>
    </message>
    <message>
        <source>%1 +1 minute</source>
        <translation>%1 +1 Minute</translation>
    </message>
    <message>
        <source>%1 duplicated</source>
        <translation>%1 dupliziert</translation>
    </message>
    <message>
        <source>Time of %1 changed</source>
        <translation>Zeit von %1 geändert</translation>
    </message>
    <message>
        <source>Name of %1 changed</source>
        <translation>Name von %1 geändert</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>%1 ersetzt</translation>
    </message>
    <message>
        <source>Project name changed</source>
        <translation>Projektname geändert</translation>
    </message>
    <message>
        <source>Desk locked</source>
        <translation>Tisch gesperrt</translation>
    </message>
    <message>
        <source>Desk unlocked</source>
        <translation>Tisch entsperrt</translation>
    </message>
    <message>
        <source>Auto delete turned on</source>
        <translation>Automatisches Löschen eingeschaltet</translation>
    </message>
    <message>
        <source>Auto delete turned off</source>
        <translation>Automatisches Löschen ausgeschaltet</translation>
    </message>
    <message>
        <source>Auto delete delay changed</source>
        <translation>Wartezeit bis zum Löschen geändert</translation>
    </message>
    <message>
        <source>Urgent timers sorted first</source>
        <translation>Dringende Timer zuerst sortiert</translation>
    </message>
    <message>
        <source>Sorting turned off</source>
        <translation>Sortieren ausgeschaltet</translation>
    </message>
    <message>
        <source>Clock shown</source>
        <translation>Uhr eingeblendet</translation>
    </message>
    <message>
        <source>Clock hidden</source>
        <translation>Uhr ausgeblendet</translation>
    </message>
    <message>
        <source>Sound turned on</source>
        <translation>Ton eingeschaltet</translation>
    </message>
    <message>
        <source>Sound turned off</source>
        <translation>Ton ausgeschaltet</translation>
    </message>
    <message>
        <source>Timer mode shown</source>
        <translation>Timer-Modus eingeblendet</translation>
    </message>
    <message>
        <source>Timer mode hidden</source>
        <translation>Timer-Modus ausgeblendet</translation>
    </message>
    <message>
        <source>Settings changed</source>
        <translation>Einstellungen geändert</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>New event</source>
        <translation>Neues Ereignis</translation>
    </message>
    <message>
        <source>PROJECT NAME</source>
        <translation>PROJEKTNAME</translation>
    </message>
</context>
<context>
    <name>DeskSearch</name>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>Paused, %1 left</source>
        <translation>Angehalten, noch %1</translation>
    </message>
    <message>
        <source>Over by %1</source>
        <translation>%1 drüber</translation>
    </message>
    <message>
        <source>Stopped, %1</source>
        <translation>Gestoppt, %1</translation>
    </message>
    <message>
        <source>Pause %1</source>
        <translation>%1 anhalten</translation>
    </message>
    <message>
        <source>%1: +1 minute</source>
        <translation>%1: +1 Minute</translation>
    </message>
    <message>
        <source>Start %1, %2</source>
        <translation>%1 starten, %2</translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation>Kelvo Timers</translation>
    </message>
    <message>
        <source>timer</source>
        <translation>Timer</translation>
    </message>
</context>
<context>
    <name>DeskService</name>
    <message>
        <source>there is no session bus</source>
        <translation>es gibt keinen Sitzungsbus</translation>
    </message>
    <message>
        <source>%1 is not an absolute path</source>
        <translation>%1 ist kein absoluter Pfad</translation>
    </message>
    <message>
        <source>%1 was not opened: %2</source>
        <translation>%1 wurde nicht geöffnet: %2</translation>
    </message>
    <message>
        <source>%1 asked more of the desk than it gives one caller (%2 calls a second, a tenth of its time, %3 MiB of answers a second); try again later</source>
        <translation>%1 verlangte mehr vom Tisch, als er einem Aufrufer gibt (%2 Aufrufe pro Sekunde, ein Zehntel seiner Zeit, %3 MiB Antworten pro Sekunde); später erneut versuchen</translation>
    </message>
</context>
<context>
    <name>KRunnerRunner</name>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>+1 minute</source>
        <translation>+1 Minute</translation>
    </message>
</context>
<context>
    <name>KeepWarningBar</name>
    <message>
        <source>The desk is not kept</source>
        <translation>Der Tisch wird nicht aufbewahrt</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Try again to keep the desk</source>
        <translation>Erneut versuchen, den Tisch aufzubewahren</translation>
    </message>
    <message>
        <source>Write the desk to its file now</source>
        <translation>Den Tisch jetzt in seine Datei schreiben</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Dismiss the notice</source>
        <translation>Den Hinweis ausblenden</translation>
    </message>
    <message>
        <source>Hide this notice</source>
        <translation>Diesen Hinweis ausblenden</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The desk holds %1 timers, as many as it can keep. Delete a timer to add another.</source>
        <translation>Der Tisch hat %1 Timer, so viele, wie er aufbewahren kann. Löschen Sie einen Timer, um einen weiteren hinzuzufügen.</translation>
    </message>
    <message>
        <source>The timers could not be saved to %1:
%2</source>
        <translation>Die Timer konnten nicht in %1 gespeichert werden:
%2</translation>
    </message>
    <message>
        <source>The timers could not be opened from %1:
%2</source>
        <translation>Die Timer konnten nicht aus %1 geöffnet werden:
%2</translation>
    </message>
    <message>
        <source>Desk replaced by %1</source>
        <translation>Tisch durch %1 ersetzt</translation>
    </message>
    <message>
        <source>Project name</source>
        <translation>Projektname</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Uhr</translation>
    </message>
    <message>
        <source>+ Timer</source>
        <translation>+ Timer</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Add a timer</source>
        <translation>Einen Timer hinzufügen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the timers</source>
        <translation>Die Timer speichern</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open timers</source>
        <translation>Timer öffnen</translation>
    </message>
    <message>
        <source>Start ALL timers</source>
        <translation>ALLE Timer starten</translation>
    </message>
    <message>
        <source>Start all timers</source>
        <translation>Alle Timer starten</translation>
    </message>
    <message>
        <source>Lock desk</source>
        <translation>Tisch sperren</translation>
    </message>
    <message>
        <source>Lock or unlock the desk</source>
        <translation>Den Tisch sperren oder entsperren</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Einstellungen schließen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation>Kelvo Timers</translation>
    </message>
    <message>
        <source>Save Kelvo-Timers</source>
        <translation>Kelvo-Timers speichern</translation>
    </message>
    <message>
        <source>Kelvo-Timers JSON (*.json)</source>
        <translation>Kelvo-Timers-JSON (*.json)</translation>
    </message>
    <message>
        <source>Open Kelvo-Timers</source>
        <translation>Kelvo-Timers öffnen</translation>
    </message>
    <message>
        <source>Opening timers</source>
        <translation>Timer werden geöffnet</translation>
    </message>
    <message>
        <source>%v of %m timers</source>
        <translation>%v von %m Timern</translation>
    </message>
</context>
<context>
    <name>ModeSwitchTime</name>
    <message>
        <source>Locked with the desk</source>
        <translation>Mit dem Tisch gesperrt</translation>
    </message>
    <message>
        <source>MODE</source>
        <translation>MODUS</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>there is no session bus</source>
        <translation>es gibt keinen Sitzungsbus</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>+1 minute</source>
        <translation>+1 Minute</translation>
    </message>
    <message>
        <source>Kelvo Timers: no desktop notification service answers (%1); timers that run out show no notification.</source>
        <translation>Kelvo Timers: Kein Benachrichtigungsdienst des Desktops antwortet (%1); ablaufende Timer zeigen keine Benachrichtigung.</translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation>Kelvo Timers</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Presets</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>QuickEntry</name>
    <message>
        <source>pasta 9m, bus at 17:30 (%1)</source>
        <translation>Nudeln 9 Min, Bus um 17:30 (%1)</translation>
    </message>
    <message>
        <source>Type a timer</source>
        <translation>Timer eintippen</translation>
    </message>
    <message>
        <source>Type a name and a time, such as &quot;pasta 9m&quot;, &quot;tea 3:30&quot; or &quot;bus at 17:30&quot;; Enter starts it, Shift+Enter adds it stopped</source>
        <translation>Einen Namen und eine Zeit eintippen, etwa „Nudeln 9 Min“, „Tee 3:30“ oder „Bus um 17:30“; Eingabe startet ihn, Umschalt+Eingabe fügt ihn gestoppt hinzu</translation>
    </message>
</context>
<context>
    <name>SettingsMenu</name>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the timers to a file</source>
        <translation>Die Timer in einer Datei speichern</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open a file of timers</source>
        <translation>Eine Timer-Datei öffnen</translation>
    </message>
    <message>
        <source>Start ALL timers</source>
        <translation>ALLE Timer starten</translation>
    </message>
    <message>
        <source>Start every timer on the desk</source>
        <translation>Jeden Timer des Tisches starten</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Einstellungen schließen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Show clock</source>
        <translation>Uhr einblenden</translation>
    </message>
    <message>
        <source>Show or hide the clock</source>
        <translation>Die Uhr ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Show timer mode</source>
        <translation>Timer-Modus einblenden</translation>
    </message>
    <message>
        <source>Show or hide the mode switch of every timer</source>
        <translation>Den Modusschalter jedes Timers ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Sort urgent timer first</source>
        <translation>Dringende Timer zuerst</translation>
    </message>
    <message>
        <source>Vibration (smartphone only)</source>
        <translation>Vibration (nur Smartphone)</translation>
    </message>
    <message>
        <source>Ring when a timer&apos;s time is up</source>
        <translation>Klingeln, wenn die Zeit eines Timers um ist</translation>
    </message>
    <message>
        <source>Lock desk</source>
        <translation>Tisch sperren</translation>
    </message>
    <message>
        <source>Lock or unlock the desk</source>
        <translation>Den Tisch sperren oder entsperren</translation>
    </message>
    <message>
        <source>Auto delete expired timer</source>
        <translation>Abgelaufene Timer automatisch löschen</translation>
    </message>
    <message>
        <source>Time before auto delete</source>
        <translation>Zeit bis zum automatischen Löschen</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>💾 Save</source>
        <translation>💾 Speichern</translation>
    </message>
    <message>
        <source>📂 Open</source>
        <translation>📂 Öffnen</translation>
    </message>
    <message>
        <source>▶ Start ALL timers</source>
        <translation>▶ ALLE Timer starten</translation>
    </message>
    <message>
        <source>Show Clock</source>
        <translation>Uhr einblenden</translation>
    </message>
    <message>
        <source>Hide Clock</source>
        <translation>Uhr ausblenden</translation>
    </message>
    <message>
        <source>Show Timer Mode</source>
        <translation>Timer-Modus einblenden</translation>
    </message>
    <message>
        <source>Hide Timer Mode</source>
        <translation>Timer-Modus ausblenden</translation>
    </message>
    <message>
        <source>%1s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Unlock desk</source>
        <translation>Tisch entsperren</translation>
    </message>
    <message>
        <source>INFO - Kelvo-Timers</source>
        <translation>INFO – Kelvo-Timers</translation>
    </message>
    <message>
        <source>Privacy / Disclaimer</source>
        <translation>Datenschutz / Haftungsausschluss</translation>
    </message>
    <message>
        <source>This application is free to use.</source>
        <translation>Diese Anwendung ist kostenlos nutzbar.</translation>
    </message>
    <message>
        <source>Your data always remains on your device</source>
        <translation>Ihre Daten bleiben immer auf Ihrem Gerät</translation>
    </message>
    <message>
        <source>Nothing is upladed, stored, or shared with any server or third party.</source>
        <translation>Nichts wird auf einen Server oder an Dritte hochgeladen, dort gespeichert oder mit ihnen geteilt.</translation>
    </message>
    <message>
        <source>All files remain your property and responsibility locally, on your device only.</source>
        <translation>Alle Dateien bleiben Ihr Eigentum und in Ihrer Verantwortung, lokal, nur auf Ihrem Gerät.</translation>
    </message>
    <message>
        <source>By using this application, you accept full responsibility for your usage.</source>
        <translation>Mit der Nutzung dieser Anwendung übernehmen Sie die volle Verantwortung für Ihre Nutzung.</translation>
    </message>
    <message>
        <source>This tool is provided &quot;as is&quot; without warranty of any kind.</source>
        <translation>Dieses Werkzeug wird „wie besehen“ ohne jegliche Gewährleistung bereitgestellt.</translation>
    </message>
    <message>
        <source>© 2026 The Kelvo Timers authors.</source>
        <translation>© 2026 Die Autoren von Kelvo Timers.</translation>
    </message>
    <message>
        <source>Kelvo Timers is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version. It comes with no warranty.</source>
        <translation>Kelvo Timers ist freie Software: Sie können es unter den Bedingungen der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version, weitergeben und/oder verändern. Es wird ohne jede Gewährleistung bereitgestellt.</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Start with the session</source>
        <translation>Mit der Sitzung starten</translation>
    </message>
    <message>
        <source>Start Kelvo Timers in the tray when you log in, with the window hidden</source>
        <translation>Kelvo Timers beim Anmelden in der Kontrollleiste starten, mit verborgenem Fenster</translation>
    </message>
</context>
<context>
    <name>TimerWidget</name>
    <message>
        <source>Timer name</source>
        <translation>Name des Timers</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Hours to count</source>
        <translation>Zu zählende Stunden</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Minutes to count</source>
        <translation>Zu zählende Minuten</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Seconds to count</source>
        <translation>Zu zählende Sekunden</translation>
    </message>
    <message>
        <source>Start timer</source>
        <translation>Timer starten</translation>
    </message>
    <message>
        <source>Delete timer</source>
        <translation>Timer löschen</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Pause or resume the timer</source>
        <translation>Den Timer anhalten oder fortsetzen</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Start the timer afresh</source>
        <translation>Den Timer von vorn starten</translation>
    </message>
    <message>
        <source>+1 minute</source>
        <translation>+1 Minute</translation>
    </message>
    <message>
        <source>One minute more</source>
        <translation>Eine Minute mehr</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>A copy of this timer after it</source>
        <translation>Eine Kopie dieses Timers dahinter</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Timer menu</source>
        <translation>Timer-Menü</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Paused, %1 left</source>
        <translation>Angehalten, noch %1</translation>
    </message>
    <message>
        <source>%1 PAUSED</source>
        <translation>%1 PAUSIERT</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Start %1</source>
        <translation>%1 starten</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <source>Resume %1</source>
        <translation>%1 fortsetzen</translation>
    </message>
    <message>
        <source>Save as preset</source>
        <translation>Als Vorlage speichern</translation>
    </message>
    <message>
        <source>Keep this timer&apos;s name and time in the menu of &quot;+ Timer&quot;</source>
        <translation>Name und Zeit dieses Timers im Menü von „+ Timer“ aufbewahren</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>paused, %1 left</source>
        <translation>pausiert, noch %1</translation>
    </message>
    <message>
        <source>under a minute left</source>
        <translation>noch unter einer Minute</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>ran out at %1</source>
        <translation>um %1 abgelaufen</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation>Kelvo Timers</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A timer in the tray&apos;s tooltip: &quot;Pasta: 5 min left&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>No timer runs</source>
        <translation>Kein Timer läuft</translation>
    </message>
    <message>
        <source>Hide desk</source>
        <translation>Tisch verbergen</translation>
    </message>
    <message>
        <source>Show desk</source>
        <translation>Tisch zeigen</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>+1 minute</source>
        <translation>+1 Minute</translation>
    </message>
    <message numerus="yes">
        <source>%n more running</source>
        <translation>
            <numerusform>%n weiterer läuft</numerusform>
            <numerusform>%n weitere laufen</numerusform>
        </translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>UndoBar</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Take back what was just lost</source>
        <translation>Zurückholen, was gerade verloren ging</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
</context>
<context>
    <name>autostart</name>
    <message>
        <source>Keeps the desk&apos;s timers running in the tray</source>
        <translation>Lässt die Timer des Tisches in der Kontrollleiste weiterlaufen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>there is no configuration folder</source>
        <translation>es gibt keinen Konfigurationsordner</translation>
    </message>
    <message>
        <source>the folder could not be made</source>
        <translation>der Ordner ließ sich nicht anlegen</translation>
    </message>
</context>
<context>
    <name>countdown</name>
    <message>
        <source>+%1 OVERTIME</source>
        <translation>+%1 ÜBERZEIT</translation>
    </message>
</context>
<context>
    <name>desk_client</name>
    <message>
        <source>a desk is running already; --new only starts a desk</source>
        <translation>es läuft schon ein Tisch; --new startet nur einen Tisch</translation>
    </message>
    <message>
        <source>the desk could not be started: %1</source>
        <translation>der Tisch konnte nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>the desk that was started did not come on the session bus</source>
        <translation>der gestartete Tisch ist nicht auf dem Sitzungsbus erschienen</translation>
    </message>
</context>
<context>
    <name>desk_keys</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>desk_requests</name>
    <message>
        <source>the name has %1 characters, more than the %2 a timer takes</source>
        <translation>der Name hat %1 Zeichen, mehr als die %2, die ein Timer fasst</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a duration: give it as 90s, 4m, 1h30m or 01:30:00</source>
        <translation>„%1“ ist keine Dauer: Geben Sie sie als 90s, 4m, 1h30m oder 01:30:00 an</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than the 23:59:59 a timer holds</source>
        <translation>„%1“ ist länger als die 23:59:59, die ein Timer fasst</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time of day: give it as HH:MM or HH:MM:SS, from 00:00 to 23:59:59</source>
        <translation>„%1“ ist keine Uhrzeit: Geben Sie sie als HH:MM oder HH:MM:SS an, von 00:00 bis 23:59:59</translation>
    </message>
    <message>
        <source>a duration of %1 seconds is outside 0 to 86399 (23:59:59)</source>
        <translation>eine Dauer von %1 Sekunden liegt außerhalb von 0 bis 86399 (23:59:59)</translation>
    </message>
    <message>
        <source>%1 seconds after midnight is not a time of day</source>
        <translation>%1 Sekunden nach Mitternacht ist keine Uhrzeit</translation>
    </message>
    <message>
        <source>the desk holds %1 timers, as many as it takes</source>
        <translation>der Tisch hat %1 Timer, so viele, wie er fasst</translation>
    </message>
    <message>
        <source>no timer on the desk has the id %1</source>
        <translation>kein Timer des Tisches hat die Kennung %1</translation>
    </message>
    <message>
        <source>the timer %1 is paused already</source>
        <translation>der Timer %1 ist schon angehalten</translation>
    </message>
    <message>
        <source>the time of timer %1 is up</source>
        <translation>die Zeit des Timers %1 ist um</translation>
    </message>
    <message>
        <source>the timer %1 is not running</source>
        <translation>der Timer %1 läuft nicht</translation>
    </message>
    <message>
        <source>the timer %1 is not paused</source>
        <translation>der Timer %1 ist nicht angehalten</translation>
    </message>
    <message>
        <source>the desk would be larger than the %1 MiB that a timer set file may hold; shorter names take less</source>
        <translation>der Tisch würde größer als die %1 MiB, die eine Timer-Datei fassen darf; kürzere Namen brauchen weniger</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>the kept desk %1 could not be read: %2</source>
        <translation>der aufbewahrte Tisch %1 ließ sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>Another Kelvo Timers (process %1) keeps the desk in %2. This one shows the kept desk but does not keep its changes.</source>
        <translation>Ein anderes Kelvo Timers (Prozess %1) bewahrt den Tisch in %2 auf. Dieses zeigt den aufbewahrten Tisch, bewahrt seine Änderungen aber nicht auf.</translation>
    </message>
    <message>
        <source>There is no session bus (%1), so the desk that runs cannot be reached.</source>
        <translation>Es gibt keinen Sitzungsbus (%1), daher ist der laufende Tisch nicht erreichbar.</translation>
    </message>
    <message>
        <source>no folder to keep the desk in; it is not kept</source>
        <translation>kein Ordner, um den Tisch aufzubewahren; er wird nicht aufbewahrt</translation>
    </message>
    <message>
        <source>%1 was not opened: %2</source>
        <translation>%1 wurde nicht geöffnet: %2</translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation>Kelvo Timers</translation>
    </message>
    <message>
        <source>The lock %1 could not be made: %2. The desk is not kept this time.</source>
        <translation>Die Sperrdatei %1 konnte nicht angelegt werden: %2. Der Tisch wird diesmal nicht aufbewahrt.</translation>
    </message>
    <message>
        <source>There is no folder to keep the desk in, so it is not kept.</source>
        <translation>Es gibt keinen Ordner für den Tisch, daher wird er nicht aufbewahrt.</translation>
    </message>
</context>
<context>
    <name>offline_request</name>
    <message>
        <source>%1 was not opened: %2; nothing was changed</source>
        <translation>%1 wurde nicht geöffnet: %2; nichts wurde geändert</translation>
    </message>
    <message>
        <source>the kept desk %1 could not be read: %2; nothing was changed (the desk sets it aside when it starts)</source>
        <translation>der aufbewahrte Tisch %1 konnte nicht gelesen werden: %2; nichts wurde geändert (der Tisch legt ihn beim Start beiseite)</translation>
    </message>
    <message>
        <source>there is no session bus, and no folder to keep the desk in; nothing was changed</source>
        <translation>es gibt keinen Sitzungsbus und keinen Ordner für den Tisch; nichts wurde geändert</translation>
    </message>
    <message>
        <source>a desk runs already (process %1), and without a session bus it cannot be reached; nothing was changed</source>
        <translation>ein Tisch läuft bereits (Prozess %1) und ist ohne Sitzungsbus nicht erreichbar; nichts wurde geändert</translation>
    </message>
    <message>
        <source>the lock %1 could not be made: %2; nothing was changed</source>
        <translation>die Sperrdatei %1 konnte nicht angelegt werden: %2; nichts wurde geändert</translation>
    </message>
    <message>
        <source>the desk could not be kept in %1: %2; nothing was changed</source>
        <translation>der Tisch konnte nicht in %1 aufbewahrt werden: %2; nichts wurde geändert</translation>
    </message>
    <message>
        <source>the change is kept, but no desk could be started to show it: %1</source>
        <translation>die Änderung ist aufbewahrt, aber kein Tisch konnte gestartet werden, der sie zeigt: %1</translation>
    </message>
</context>
<context>
    <name>ran_out</name>
    <message>
        <source>%1 %2</source>
        <extracomment>A date and a time of day: &quot;Dec 17 10:52&quot;.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>MMM d</source>
        <translation>d. MMM</translation>
    </message>
    <message>
        <source>%1 ran out at %2 while Kelvo Timers was closed</source>
        <translation>%1 ist um %2 abgelaufen, während Kelvo Timers geschlossen war</translation>
    </message>
    <message numerus="yes">
        <source>%n timers ran out while Kelvo Timers was closed</source>
        <translation>
            <numerusform>%n Timer ist abgelaufen, während Kelvo Timers geschlossen war</numerusform>
            <numerusform>%n Timer sind abgelaufen, während Kelvo Timers geschlossen war</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <extracomment>One of several timers that ran out: &quot;Pasta at 10:52&quot;.</extracomment>
        <translation>%1 um %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 und %n weiterer</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>The last two of the timers named: &quot;Pasta at 10:52, Eggs at 10:55 and Rice at 11:00&quot;.</extracomment>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>%1 ran out at %2, while the computer was asleep</source>
        <translation>%1 ist um %2 abgelaufen, während der Rechner schlief</translation>
    </message>
</context>
<context>
    <name>timer_set_file</name>
    <message>
        <source>timer %1: </source>
        <translation>Timer %1: </translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a text</source>
        <translation>„%1“ muss ein Text sein</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than %2 characters</source>
        <translation>„%1“ ist länger als %2 Zeichen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be true or false</source>
        <translation>„%1“ muss true oder false sein</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a whole number from %2 to %3</source>
        <translation>„%1“ muss eine ganze Zahl von %2 bis %3 sein</translation>
    </message>
    <message>
        <source>&quot;target&quot; must be a number of milliseconds or null</source>
        <translation>„target“ muss eine Zahl von Millisekunden oder null sein</translation>
    </message>
    <message>
        <source>&quot;target&quot; lies outside the years 1 to 9999</source>
        <translation>„target“ liegt außerhalb der Jahre 1 bis 9999</translation>
    </message>
    <message>
        <source>each timer must be a JSON object</source>
        <translation>jeder Timer muss ein JSON-Objekt sein</translation>
    </message>
    <message>
        <source>&quot;settings&quot; must be a JSON object</source>
        <translation>„settings“ muss ein JSON-Objekt sein</translation>
    </message>
    <message>
        <source>the file begins with a byte-order mark, which a JSON text may not</source>
        <translation>die Datei beginnt mit einer Byte-Reihenfolge-Markierung, die ein JSON-Text nicht haben darf</translation>
    </message>
    <message>
        <source>byte %1 is a NUL byte, which a JSON text may not hold</source>
        <translation>Byte %1 ist ein NUL-Byte, das ein JSON-Text nicht enthalten darf</translation>
    </message>
    <message>
        <source>the file is larger than %1</source>
        <translation>die Datei ist größer als %1</translation>
    </message>
    <message>
        <source>the file holds more than %1 JSON values</source>
        <translation>die Datei enthält mehr als %1 JSON-Werte</translation>
    </message>
    <message>
        <source>the file holds more than %1 timers, more than a desk can show</source>
        <translation>die Datei enthält mehr als %1 Timer, mehr als ein Tisch zeigen kann</translation>
    </message>
    <message>
        <source>the file is too large to read into memory</source>
        <translation>die Datei ist zu groß, um sie in den Speicher zu lesen</translation>
    </message>
    <message>
        <source>not a timer set file: the document is not a JSON object</source>
        <translation>keine Timer-Datei: Das Dokument ist kein JSON-Objekt</translation>
    </message>
    <message>
        <source>not a timer set file: &quot;version&quot; is missing</source>
        <translation>keine Timer-Datei: „version“ fehlt</translation>
    </message>
    <message>
        <source>&quot;version&quot; must be the text &quot;%1&quot;</source>
        <translation>„version“ muss der Text „%1“ sein</translation>
    </message>
    <message>
        <source>&quot;events&quot; must be an array</source>
        <translation>„events“ muss ein Array sein</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file (a pipe, a device or a socket)</source>
        <translation>es ist keine gewöhnliche Datei (eine Pipe, ein Gerät oder ein Socket)</translation>
    </message>
    <message>
        <source>the file is larger than %1 (it has %2)</source>
        <translation>die Datei ist größer als %1 (sie hat %2)</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the target of the timer &quot;%1&quot; lies outside the years a timer set file can hold</source>
        <translation>das Ziel des Timers „%1“ liegt außerhalb der Jahre, die eine Timer-Datei fassen kann</translation>
    </message>
    <message>
        <source>it is a link that another user put in the shared folder %1, and it is not followed; choose another name</source>
        <translation>es ist eine Verknüpfung, die ein anderer Benutzer in den gemeinsamen Ordner %1 gelegt hat, und ihr wird nicht gefolgt; bitte einen anderen Namen wählen</translation>
    </message>
    <message>
        <source>the desk would take %1, more than the %2 that a timer set file may hold</source>
        <translation>der Tisch bräuchte %1, mehr als die %2, die eine Timer-Datei fassen darf</translation>
    </message>
</context>
<context>
    <name>timer_text</name>
    <message>
        <source>%1 is not a time of day: give one from 00:00 to 23:59:59</source>
        <translation>%1 ist keine Uhrzeit: eine von 00:00 bis 23:59:59 angeben</translation>
    </message>
    <message>
        <source>%1 is not a duration: give it as H:MM:SS</source>
        <translation>%1 ist keine Dauer: als H:MM:SS angeben</translation>
    </message>
    <message>
        <source>%1 is not a duration: give it as M:SS</source>
        <translation>%1 ist keine Dauer: als M:SS angeben</translation>
    </message>
    <message>
        <source>Type a name and a time, such as &quot;pasta 9m&quot; or &quot;bus at 17:30&quot;</source>
        <translation>Einen Namen und eine Zeit eintippen, etwa „Nudeln 9 Min“ oder „Bus um 17:30“</translation>
    </message>
    <message>
        <source>%1 what? Give it a unit: %1m for minutes, %1s for seconds, %1h for hours</source>
        <translation>%1 was? Eine Einheit angeben: %1 Min für Minuten, %1 Sek für Sekunden, %1 Std für Stunden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no time: add one, such as 9m, 3:30 or at 17:30</source>
        <translation>„%1“ hat keine Zeit: eine anfügen, etwa 9 Min, 3:30 oder um 17:30</translation>
    </message>
    <message>
        <source>%1 is longer than the 23:59:59 a timer holds</source>
        <translation>%1 ist länger als die 23:59:59, die ein Timer fasst</translation>
    </message>
    <message>
        <source>at %1</source>
        <translation>um %1</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 Stunden</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
</context>
</TS>
