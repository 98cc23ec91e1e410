<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>FileChooser</name>
    <message>
        <source>Choisissez le fichier à lire.</source>
        <translation>Choose the file to read.</translation>
    </message>
    <message>
        <source>Choisissez le fichier à lire.</source>
        <comment>save</comment>
        <translation>Choose the file to save to.</translation>
    </message>
    <message>
        <source>Fichier ivk (*.ivk)</source>
        <translation>Channel-set files (*.ivk)</translation>
    </message>
</context>
<context>
    <name>Flag</name>
    <message>
        <source>Flight as +/x</source>
        <translation>Flight as +/x</translation>
    </message>
    <message>
        <source>Fly as x</source>
        <translation>Fly as x</translation>
    </message>
    <message>
        <source>Fly as +</source>
        <translation>Fly as +</translation>
    </message>
    <message>
        <source>Grp/Futaba</source>
        <translation>Grp/Futaba</translation>
    </message>
    <message>
        <source>Futaba/Robbe</source>
        <translation>Futaba/Robbe</translation>
    </message>
    <message>
        <source>Graupner</source>
        <translation>Graupner</translation>
    </message>
    <message>
        <source>LEDs</source>
        <translation>LEDs</translation>
    </message>
    <message>
        <source>Roll/Pitch 100% or decreased by half</source>
        <translation>Roll/Pitch 100% or decreased by half</translation>
    </message>
    <message>
        <source>Roll/Pitch decreased by half</source>
        <translation>Roll/Pitch decreased by half</translation>
    </message>
    <message>
        <source>Roll/Pitch 100%</source>
        <translation>Roll/Pitch 100%</translation>
    </message>
    <message>
        <source>receiver impulse pos/neg</source>
        <translation>receiver impulse pos/neg</translation>
    </message>
    <message>
        <source>receiver impulse negative</source>
        <translation>receiver impulse negative</translation>
    </message>
    <message>
        <source>receiver impulse positive</source>
        <translation>receiver impulse positive</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>serial devices belong to the dialout group: join it with `sudo usermod -aG dialout $USER`, then log in again</source>
        <translation>serial devices belong to the dialout group: join it with `sudo usermod -aG dialout $USER`, then log in again</translation>
    </message>
    <message>
        <source>another program holds the port</source>
        <translation>another program holds the port</translation>
    </message>
    <message>
        <source>another program holds the port, most often ModemManager probing a newly plugged adapter: stop it with `sudo systemctl stop ModemManager`, or keep it off the adapter with the udev rule in the README, &quot;Connecting a real board&quot;</source>
        <translation>another program holds the port, most often ModemManager probing a newly plugged adapter: stop it with `sudo systemctl stop ModemManager`, or keep it off the adapter with the udev rule in the README, &quot;Connecting a real board&quot;</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>No such device or address</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Bad file descriptor</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Resource temporarily unavailable</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>Inappropriate ioctl for device</source>
        <translation>Inappropriate ioctl for device</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Broken pipe</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Register %1 (%2)</source>
        <translation>Register %1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n registers</source>
        <translation>
            <numerusform>%1 of %n register</numerusform>
            <numerusform>%1 of %n registers</numerusform>
        </translation>
    </message>
    <message>
        <source>not a serial device</source>
        <translation>not a serial device</translation>
    </message>
    <message>
        <source>no serial port chosen</source>
        <translation>no serial port chosen</translation>
    </message>
    <message>
        <source>the port is not open</source>
        <translation>the port is not open</translation>
    </message>
    <message>
        <source>the line took no byte for a second</source>
        <translation>the line took no byte for a second</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>too large: a channel-set file is a few hundred bytes</source>
        <translation>too large: a channel-set file is a few hundred bytes</translation>
    </message>
    <message>
        <source>a symbolic link to a file that does not exist</source>
        <translation>a symbolic link to a file that does not exist</translation>
    </message>
    <message>
        <source>not a channel-set file (its first line is not [ChannelSet])</source>
        <translation>not a channel-set file (its first line is not [ChannelSet])</translation>
    </message>
    <message>
        <source>was closed when the program started</source>
        <translation>was closed when the program started</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>incapable d&apos;ouvrir le port serie Com1</source>
        <translation>Cannot open the serial port</translation>
    </message>
    <message>
        <source>erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source> Impossible de configurer le port serie</source>
        <translation>Cannot configure the serial port</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Incapable de modifier les parametres de time-out</source>
        <translation>Cannot set the serial port&apos;s time-outs</translation>
    </message>
    <message>
        <source> ecriture impossible sur le port serie</source>
        <translation>Cannot send to the serial port</translation>
    </message>
    <message>
        <source>pas de reponse complete de la carte</source>
        <translation>No complete answer from the board</translation>
    </message>
    <message>
        <source>%1 received; the panel is unchanged</source>
        <translation>%1 received; the panel is unchanged</translation>
    </message>
    <message>
        <source>%1 received; nothing to compare</source>
        <translation>%1 received; nothing to compare</translation>
    </message>
    <message numerus="yes">
        <source>valeurs hors limites (-99..99) : registres %1</source>
        <translation>
            <numerusform>Value out of range (-99..99): register %1</numerusform>
            <numerusform>Values out of range (-99..99): registers %1</numerusform>
        </translation>
    </message>
    <message>
        <source>nothing was sent to the board</source>
        <translation>nothing was sent to the board</translation>
    </message>
    <message>
        <source>%1: wrote %2, board holds %3</source>
        <translation>%1: wrote %2, board holds %3</translation>
    </message>
    <message>
        <source>la carte n&apos;a pas pris toutes les valeurs</source>
        <translation>The board did not take every value</translation>
    </message>
    <message>
        <source>ecriture interrompue</source>
        <translation>Write interrupted</translation>
    </message>
    <message>
        <source>%1 written; the board keeps its old values for the others</source>
        <translation>%1 written; the board keeps its old values for the others</translation>
    </message>
    <message>
        <source>Nothing sent: the board already holds these values</source>
        <translation>Nothing sent: the board already holds these values</translation>
    </message>
    <message>
        <source>Ecriture verifiee</source>
        <translation>Write verified</translation>
    </message>
    <message>
        <source>Verification interrompue</source>
        <translation>Verification interrupted</translation>
    </message>
    <message>
        <source> ; </source>
        <translation>; </translation>
    </message>
    <message>
        <source>historique impossible a garder</source>
        <translation>Cannot keep the history</translation>
    </message>
    <message>
        <source>historique illisible</source>
        <translation>Cannot read the history</translation>
    </message>
    <message>
        <source>fichier ivk invalide</source>
        <translation>Invalid ivk file</translation>
    </message>
    <message>
        <source>lecture impossible du fichier</source>
        <translation>Cannot read the file</translation>
    </message>
    <message>
        <source>incapable d&apos;ouvrir le fichier</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>ecriture impossible dans le fichier</source>
        <translation>Cannot write the file</translation>
    </message>
    <message>
        <source>%1 (%2 -&gt; %3)</source>
        <translation>%1 (%2 -&gt; %3)</translation>
    </message>
    <message numerus="yes">
        <source>valeurs ramenees sur huit bits : registres %1</source>
        <translation>
            <numerusform>Value cut to its low eight bits: register %1</numerusform>
            <numerusform>Values cut to their low eight bits: registers %1</numerusform>
        </translation>
    </message>
    <message>
        <source>carte deconnectee</source>
        <translation>Board unplugged</translation>
    </message>
    <message>
        <source>%1: the USB serial adapter was unplugged; the port reopens by itself once it is plugged in again</source>
        <translation>%1: the USB serial adapter was unplugged; the port reopens by itself once it is plugged in again</translation>
    </message>
    <message>
        <source>simulated board: %1</source>
        <translation>simulated board: %1</translation>
    </message>
    <message>
        <source>Port : aucun</source>
        <translation>Port: none</translation>
    </message>
    <message>
        <source>carte simulee (%1)</source>
        <translation>simulated board (%1)</translation>
    </message>
    <message>
        <source>Port : %1 (deconnecte)</source>
        <translation>Port: %1 (unplugged)</translation>
    </message>
    <message>
        <source>Port : %1</source>
        <translation>Port: %1</translation>
    </message>
    <message>
        <source>Port : %1 (non ouvert)</source>
        <translation>Port: %1 (not open)</translation>
    </message>
    <message>
        <source>Settings not read: %1; running with the defaults</source>
        <translation>Settings not read: %1; running with the defaults</translation>
    </message>
    <message>
        <source>Interrogation de la carte...</source>
        <translation>Querying the board...</translation>
    </message>
    <message numerus="yes">
        <source>Sauvegarde avant ecriture incomplete : %n registres sur %1</source>
        <translation>
            <numerusform>Backup before write incomplete: %n of %1 registers</numerusform>
            <numerusform>Backup before write incomplete: %n of %1 registers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Verification impossible : relecture incomplete, %n registres sur %1</source>
        <translation>
            <numerusform>Cannot verify: incomplete read-back, %n of %1 registers</numerusform>
            <numerusform>Cannot verify: incomplete read-back, %n of %1 registers</numerusform>
        </translation>
    </message>
    <message>
        <source>unknown reason</source>
        <translation>unknown reason</translation>
    </message>
    <message>
        <source>neither XDG_DATA_HOME nor HOME names a folder for it</source>
        <translation>neither XDG_DATA_HOME nor HOME names a folder for it</translation>
    </message>
    <message>
        <source>another program holds it</source>
        <translation>another program holds it</translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation>it is read-only</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>it is damaged</translation>
    </message>
    <message>
        <source>a newer version of the program made it</source>
        <translation>a newer version of the program made it</translation>
    </message>
    <message>
        <source>a symbolic link stands where its file belongs</source>
        <translation>a symbolic link stands where its file belongs</translation>
    </message>
    <message>
        <source>there is no such entry</source>
        <translation>there is no such entry</translation>
    </message>
    <message>
        <source>there is no such register</source>
        <translation>there is no such register</translation>
    </message>
    <message>
        <source>the note is too long</source>
        <translation>the note is too long</translation>
    </message>
    <message>
        <source>the note is not UTF-8 text</source>
        <translation>the note is not UTF-8 text</translation>
    </message>
    <message numerus="yes">
        <source>The history of an earlier version came over: %n entries</source>
        <translation>
            <numerusform>The history of an earlier version came over: %n entry</numerusform>
            <numerusform>The history of an earlier version came over: %n entries</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; the history of an earlier version is brought over next time</source>
        <translation>%1; the history of an earlier version is brought over next time</translation>
    </message>
    <message>
        <source>%1; the earlier history&apos;s index is left as it is</source>
        <translation>%1; the earlier history&apos;s index is left as it is</translation>
    </message>
    <message>
        <source>%1: not a regular file of its own; the earlier history&apos;s index is left alone</source>
        <translation>%1: not a regular file of its own; the earlier history&apos;s index is left alone</translation>
    </message>
    <message>
        <source>%1 is damaged; it is kept as %2</source>
        <translation>%1 is damaged; it is kept as %2</translation>
    </message>
    <message>
        <source>%1 was damaged; it is kept as %2 and a new history begun</source>
        <translation>%1 was damaged; it is kept as %2 and a new history begun</translation>
    </message>
    <message>
        <source>read</source>
        <translation>read</translation>
    </message>
    <message>
        <source>before write</source>
        <translation>before write</translation>
    </message>
    <message>
        <source>write</source>
        <translation>write</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>not checked</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>differs</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrupted</translation>
    </message>
    <message numerus="yes">
        <source>%n sent</source>
        <translation>
            <numerusform>%n sent</numerusform>
            <numerusform>%n sent</numerusform>
        </translation>
    </message>
    <message>
        <source>incomplete</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>the board keeps sending</source>
        <translation>the board keeps sending</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>Take the %n received</source>
        <translation>
            <numerusform>Take the %n received</numerusform>
            <numerusform>Take the %n received</numerusform>
        </translation>
    </message>
    <message>
        <source>The board keeps sending</source>
        <translation>The board keeps sending</translation>
    </message>
    <message>
        <source>%1: the line never fell quiet, so nothing was sent to the board; try again once it is quiet</source>
        <translation>%1: the line never fell quiet, so nothing was sent to the board; try again once it is quiet</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>write, not taken: the board held %1</source>
        <translation>write, not taken: the board held %1</translation>
    </message>
    <message numerus="yes">
        <source>the note is longer than %n bytes</source>
        <translation>
            <numerusform>the note is longer than %n byte</numerusform>
            <numerusform>the note is longer than %n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>The note was not kept</source>
        <translation>The note was not kept</translation>
    </message>
    <message>
        <source>Note kept in the history</source>
        <translation>Note kept in the history</translation>
    </message>
    <message>
        <source>The chart could not be shown</source>
        <translation>The chart could not be shown</translation>
    </message>
    <message>
        <source>its module is of version %1 and this program of %2, as after an upgrade; start the program again</source>
        <translation>its module is version %1 but this program is version %2, as after an upgrade; restart the program</translation>
    </message>
</context>
<context>
    <name>Panel</name>
    <message>
        <source>Read PIC Config</source>
        <translation>Read PIC Config</translation>
    </message>
    <message>
        <source>Write PIC Config</source>
        <translation>Write PIC Config</translation>
    </message>
    <message>
        <source>parameter set: %1</source>
        <translation>parameter set: %1</translation>
    </message>
    <message>
        <source>ROLL</source>
        <translation>ROLL</translation>
    </message>
    <message>
        <source>PITCH</source>
        <translation>PITCH</translation>
    </message>
    <message>
        <source>YAW</source>
        <translation>YAW</translation>
    </message>
    <message>
        <source>Proportional</source>
        <translation>Proportional</translation>
    </message>
    <message>
        <source>Integral</source>
        <translation>Integral</translation>
    </message>
    <message>
        <source>Differential</source>
        <translation>Differential</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limiter</translation>
    </message>
    <message>
        <source>integral-limit</source>
        <translation>integral-limit</translation>
    </message>
    <message>
        <source>horizontal-offset</source>
        <translation>horizontal-offset</translation>
    </message>
    <message>
        <source>ACC-mix</source>
        <translation>ACC-mix</translation>
    </message>
    <message>
        <source>left/right</source>
        <translation>left/right</translation>
    </message>
    <message>
        <source>fore/aft</source>
        <translation>fore/aft</translation>
    </message>
    <message>
        <source>up/down</source>
        <translation>up/down</translation>
    </message>
    <message>
        <source>Impulse cycle</source>
        <translation>Impulse cycle</translation>
    </message>
    <message>
        <source>Throttle idle</source>
        <translation>Throttle idle</translation>
    </message>
    <message>
        <source>factor for the camera</source>
        <translation>factor for the camera</translation>
    </message>
    <message>
        <source>compass</source>
        <translation>compass</translation>
    </message>
    <message>
        <source>Low Batt</source>
        <translation>Low Batt</translation>
    </message>
</context>
<context>
    <name>Register</name>
    <message>
        <source>ROLL / Proportional</source>
        <translation>ROLL / Proportional</translation>
    </message>
    <message>
        <source>ROLL / Integral</source>
        <translation>ROLL / Integral</translation>
    </message>
    <message>
        <source>ROLL / Differential</source>
        <translation>ROLL / Differential</translation>
    </message>
    <message>
        <source>ROLL / Limiter</source>
        <translation>ROLL / Limiter</translation>
    </message>
    <message>
        <source>ROLL / integral-limit</source>
        <translation>ROLL / integral-limit</translation>
    </message>
    <message>
        <source>PITCH / Proportional</source>
        <translation>PITCH / Proportional</translation>
    </message>
    <message>
        <source>PITCH / Integral</source>
        <translation>PITCH / Integral</translation>
    </message>
    <message>
        <source>PITCH / Differential</source>
        <translation>PITCH / Differential</translation>
    </message>
    <message>
        <source>PITCH / Limiter</source>
        <translation>PITCH / Limiter</translation>
    </message>
    <message>
        <source>PITCH / integral-limit</source>
        <translation>PITCH / integral-limit</translation>
    </message>
    <message>
        <source>YAW / Proportional</source>
        <translation>YAW / Proportional</translation>
    </message>
    <message>
        <source>YAW / Integral</source>
        <translation>YAW / Integral</translation>
    </message>
    <message>
        <source>YAW / Differential</source>
        <translation>YAW / Differential</translation>
    </message>
    <message>
        <source>YAW / Limiter</source>
        <translation>YAW / Limiter</translation>
    </message>
    <message>
        <source>YAW / integral-limit</source>
        <translation>YAW / integral-limit</translation>
    </message>
    <message>
        <source>flag bits</source>
        <translation>flag bits</translation>
    </message>
    <message>
        <source>Impulse cycle</source>
        <translation>Impulse cycle</translation>
    </message>
    <message>
        <source>Low Batt</source>
        <translation>Low Batt</translation>
    </message>
    <message>
        <source>ACC-mix / left/right</source>
        <translation>ACC-mix / left/right</translation>
    </message>
    <message>
        <source>ACC-mix / fore/aft</source>
        <translation>ACC-mix / fore/aft</translation>
    </message>
    <message>
        <source>ACC-mix / up/down</source>
        <translation>ACC-mix / up/down</translation>
    </message>
    <message>
        <source>YAW / horizontal-offset</source>
        <translation>YAW / horizontal-offset</translation>
    </message>
    <message>
        <source>Throttle idle</source>
        <translation>Throttle idle</translation>
    </message>
    <message>
        <source>ROLL / horizontal-offset</source>
        <translation>ROLL / horizontal-offset</translation>
    </message>
    <message>
        <source>PITCH / horizontal-offset</source>
        <translation>PITCH / horizontal-offset</translation>
    </message>
    <message>
        <source>factor for the camera</source>
        <translation>factor for the camera</translation>
    </message>
    <message>
        <source>compass</source>
        <translation>compass</translation>
    </message>
</context>
<context>
    <name>vodaraded::AboutDialog</name>
    <message>
        <source>A propos d&apos;Vodaraded</source>
        <translation>About vodaraded</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>vodaraded::CompareDialog</name>
    <message>
        <source>Compare with %1</source>
        <translation>Compare with %1</translation>
    </message>
    <message>
        <source>Differing registers</source>
        <translation>Differing registers</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>No differences.</source>
        <translation>No differences.</translation>
    </message>
    <message numerus="yes">
        <source>%n registers differ.</source>
        <translation>
            <numerusform>%n register differs.</numerusform>
            <numerusform>%n registers differ.</numerusform>
        </translation>
    </message>
    <message>
        <source>Take these values</source>
        <translation>Take these values</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Write ticked to board</source>
        <translation>Write ticked to board</translation>
    </message>
</context>
<context>
    <name>vodaraded::FirmwareInfoDialog</name>
    <message>
        <source>Ivokar software PIC version</source>
        <translation>Ivokar software PIC version</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Firmware line %1</source>
        <translation>Firmware line %1</translation>
    </message>
</context>
<context>
    <name>vodaraded::HistoryDialog</name>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>History entries</source>
        <translation>History entries</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Differs from panel</source>
        <translation>Differs from panel</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>note, kind or port</source>
        <translation>note, kind or port</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>All kinds</source>
        <translation>All kinds</translation>
    </message>
    <message>
        <source>read</source>
        <translation>read</translation>
    </message>
    <message>
        <source>before write</source>
        <translation>before write</translation>
    </message>
    <message>
        <source>write</source>
        <translation>write</translation>
    </message>
    <message>
        <source>&amp;Kind:</source>
        <translation>&amp;Kind:</translation>
    </message>
    <message>
        <source>Registers to chart</source>
        <translation>Registers to chart</translation>
    </message>
    <message>
        <source>Registers to c&amp;hart:</source>
        <translation>Registers to c&amp;hart:</translation>
    </message>
    <message>
        <source>Chart...</source>
        <translation>Chart...</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vodaraded::MainWindow</name>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Compare with file...</source>
        <translation>Compare with file...</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>History...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Revert to last read</source>
        <translation>Revert to last read</translation>
    </message>
    <message>
        <source>Revert to last written</source>
        <translation>Revert to last written</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>Receiver</translation>
    </message>
    <message>
        <source>Neutral</source>
        <translation>Neutral</translation>
    </message>
    <message>
        <source>Show Ivokar infos</source>
        <translation>Show Ivokar info</translation>
    </message>
    <message>
        <source>Port...</source>
        <translation>Port...</translation>
    </message>
    <message>
        <source>Compare with board</source>
        <translation>Compare with board</translation>
    </message>
    <message>
        <source>Read PIC Config</source>
        <translation>Read PIC Config</translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>Edit %1</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>Toggle</translation>
    </message>
    <message>
        <source>Take these values</source>
        <translation>Take these values</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Load from history</source>
        <translation>Load from history</translation>
    </message>
    <message>
        <source>The panel holds values that were neither written to the board nor saved to a file.</source>
        <translation>The panel holds values that were neither written to the board nor saved to a file.</translation>
    </message>
    <message>
        <source>Save them before closing?</source>
        <translation>Save them before closing?</translation>
    </message>
    <message>
        <source>Take the received registers</source>
        <translation>Take the received registers</translation>
    </message>
    <message>
        <source>Note on this write</source>
        <translation>Note on this write</translation>
    </message>
    <message>
        <source>Add note</source>
        <translation>Add note</translation>
    </message>
    <message>
        <source>Compare two entries of the history</source>
        <translation>Compare two entries of the history</translation>
    </message>
</context>
<context>
    <name>vodaraded::NeutralValuesDialog</name>
    <message>
        <source>Neutral values</source>
        <translation>Neutral values</translation>
    </message>
    <message>
        <source>Write PIC</source>
        <translation>Write PIC</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Neutrals values read from the PIC</source>
        <translation>Neutral values read from the PIC</translation>
    </message>
</context>
<context>
    <name>vodaraded::OptionsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Extinction du PPC</source>
        <translation>Allow the computer to sleep</translation>
    </message>
    <message>
        <source>Backup before write</source>
        <translation>Backup before write</translation>
    </message>
    <message>
        <source>Verify after write</source>
        <translation>Verify after write</translation>
    </message>
    <message>
        <source>Send every register</source>
        <translation>Send every register</translation>
    </message>
</context>
<context>
    <name>vodaraded::PortChooserDialog</name>
    <message>
        <source>Port serie</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Carte simulee</source>
        <translation>Simulated board</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Autre chemin :</source>
        <translation>Other path:</translation>
    </message>
</context>
<context>
    <name>vodaraded::ProgressWindow</name>
    <message>
        <source>Reading PIC</source>
        <translation>Reading PIC</translation>
    </message>
    <message>
        <source>Reading PIC values</source>
        <translation>Reading PIC values</translation>
    </message>
    <message>
        <source>Wrting PIC</source>
        <translation>Writing PIC</translation>
    </message>
    <message>
        <source>Writing PIC values</source>
        <translation>Writing PIC values</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>vodaraded::RadioReceiverDialog</name>
    <message>
        <source>RECEIVER</source>
        <translation>RECEIVER</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>PPM period :</source>
        <translation>PPM period:</translation>
    </message>
</context>
<context>
    <name>vodaraded::RegisterBox</name>
    <message>
        <source>range %1 to %2</source>
        <translation>range %1 to %2</translation>
    </message>
    <message>
        <source>last written: %1</source>
        <translation>last written: %1</translation>
    </message>
    <message>
        <source>History of this value...</source>
        <translation>History of this value...</translation>
    </message>
</context>
<context>
    <name>vodaraded::RegisterChartDialog</name>
    <message>
        <source>%1: no entry knows it</source>
        <translation>%1: no entry knows it</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n entries, from %2 to %3, last %4</source>
        <translation>
            <numerusform>%1: %n entry, from %2 to %3, last %4</numerusform>
            <numerusform>%1: %n entries, from %2 to %3, last %4</numerusform>
        </translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>History of %1</translation>
    </message>
    <message>
        <source>%1: reads</source>
        <translation>%1: reads</translation>
    </message>
    <message>
        <source>%1: writes</source>
        <translation>%1: writes</translation>
    </message>
    <message>
        <source>%1: not taken</source>
        <translation>%1: not taken</translation>
    </message>
    <message>
        <source>Chart of %1</source>
        <translation>Chart of %1</translation>
    </message>
    <message>
        <source>Circles mark reads, squares writes, and a red cross what the board held where a write did not take. Rest the pointer on a point for its note; drag across the chart to look closer, right-click to zoom out.</source>
        <translation>Circles mark reads, squares writes, and a red cross what the board held where a write did not take. Rest the pointer on a point for its note; drag across the chart to look closer, right-click to zoom out.</translation>
    </message>
    <message>
        <source>&amp;Table of:</source>
        <translation>&amp;Table of:</translation>
    </message>
    <message>
        <source>%1 as a table</source>
        <translation>%1 as a table</translation>
    </message>
    <message>
        <source>%1: %2
%3, %4</source>
        <translation>%1: %2
%3, %4</translation>
    </message>
</context>
</TS>
