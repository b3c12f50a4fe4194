<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AlarmSound</name>
    <message>
        <source>Kelvo Timers: the alarm sound cannot be played (%1); timers that run out ring silently.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Attention</name>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time is up after %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time is up: it is %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time is up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · %2 – Kelvo Timers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CanberraPlayer</name>
    <message>
        <source>A timer ran out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Start with an empty desk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a timer called NAME, counting DURATION (90s, 4m, 1h30m, 01:30:00) or to the clock time given with --at, and start it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --add: count to this clock time (HH:MM or HH:MM:SS).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --add: add the timer without starting it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start every timer on the desk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the desk&apos;s timers, one a line: id, name, mode, state and seconds left (below zero: over), separated by tabs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --list: print the timers as JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A desk of countdown timers. The desk is kept between runs; one desk runs per session, and a second start hands its request to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A timer set file to open instead of the kept desk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --add: how long the timer counts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give --add once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--at and --stopped go with --add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--json goes with --list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--list goes alone (or with --json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name has %1 characters, more than the %2 a timer takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give --add NAME either a DURATION or --at TIME, not both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--add NAME needs one DURATION (90s, 4m, 1h30m, 01:30:00) or --at TIME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give one FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give a FILE alone, or --new, --add or --start-all, not a FILE with them</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeskKeeper</name>
    <message>
        <source>%1 was not opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desk starts empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desk kept from the last run (%1) could not be read: %2. It was set aside as %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desk kept from the last run (%1) could not be read: %2. Nor could it be set aside, so the desk is not kept this time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desk could not be kept in %1: %2. The timers stay on screen; the next change tries again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kelvo Timers: the desk could not be kept in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1

The changes since the desk was last kept will be missing the next time Kelvo Timers starts.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeskModel</name>
    <message>
        <source>%1 added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n timers deleted</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 restarted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 started</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n timers restarted</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n timers started</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 counts a duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 counts to a clock time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 resumed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 +1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 duplicated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time of %1 changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name of %1 changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project name changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desk locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desk unlocked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto delete turned on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto delete turned off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto delete delay changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Urgent timers sorted first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorting turned off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound turned on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound turned off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer mode shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer mode hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeskService</name>
    <message>
        <source>there is no session bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not an absolute path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeepWarningBar</name>
    <message>
        <source>The desk is not kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try again to keep the desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the desk to its file now</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The desk holds %1 timers, as many as it can keep. Delete a timer to add another.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The timers could not be saved to %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The timers could not be opened from %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desk replaced by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ Timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start ALL timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start all timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock or unlock the desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModeSwitchTime</name>
    <message>
        <source>Locked with the desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer mode: counts for a duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer mode: counts to a clock time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>there is no session bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kelvo Timers: no desktop notification service answers (%1); timers that run out show no notification.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsMenu</name>
    <message>
        <source>Sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the timers to a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a file of timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start ALL timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start every timer on the desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show timer mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the mode switch of every timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort urgent timer first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vibration (smartphone only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ring when a timer&apos;s time is up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock or unlock the desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto delete expired timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time before auto delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimerWidget</name>
    <message>
        <source>Timer name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours to count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes to count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds to count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause or resume the timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start the timer afresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One minute more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A copy of this timer after it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused, %1 left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 PAUSED</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoBar</name>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take back what was just lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>desk_client</name>
    <message>
        <source>a desk is running already; --new only starts a desk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the desk could not be started: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the desk that was started did not come on the session bus</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>desk_requests</name>
    <message>
        <source>the name has %1 characters, more than the %2 a timer takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a duration: give it as 90s, 4m, 1h30m or 01:30:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than the 23:59:59 a timer holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time of day: give it as HH:MM or HH:MM:SS, from 00:00 to 23:59:59</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a duration of %1 seconds is outside 0 to 86399 (23:59:59)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 seconds after midnight is not a time of day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the desk holds %1 timers, as many as it takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no timer on the desk has the id %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>the kept desk %1 could not be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another Kelvo Timers (process %1) keeps the desk in %2. This one shows the kept desk but does not keep its changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lock %1 could not be made. The desk is not kept this time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no session bus (%1), so the desk that runs cannot be reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no folder to keep the desk in; it is not kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kelvo Timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the desk could not be started: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>timer_set_file</name>
    <message>
        <source>timer %1: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than %2 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be true or false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a whole number from %2 to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;target&quot; must be a number of milliseconds or null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;target&quot; lies outside the years 1 to 9999</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>each timer must be a JSON object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;settings&quot; must be a JSON object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file begins with a byte-order mark, which a JSON text may not</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>byte %1 is a NUL byte, which a JSON text may not hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is larger than %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file holds more than %1 JSON values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file holds more than %1 timers, more than a desk can show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is too large to read into memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a timer set file: the document is not a JSON object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a timer set file: &quot;version&quot; is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;version&quot; must be the text &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;events&quot; must be an array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file (a pipe, a device or a socket)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is larger than %1 (it has %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the target of the timer &quot;%1&quot; lies outside the years a timer set file can hold</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
