<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>FileChooser</name>
    <message>
        <source>Choisissez le fichier à lire.</source>
        <translation>Choisissez le fichier à lire.</translation>
    </message>
    <message>
        <source>Choisissez le fichier à lire.</source>
        <comment>save</comment>
        <translation>Choisissez le fichier où enregistrer.</translation>
    </message>
    <message>
        <source>Fichier ivk (*.ivk)</source>
        <translation>Fichiers ivk (*.ivk)</translation>
    </message>
</context>
<context>
    <name>Flag</name>
    <message>
        <source>Flight as +/x</source>
        <translation>Vol en +/x</translation>
    </message>
    <message>
        <source>Fly as x</source>
        <translation>Vol en x</translation>
    </message>
    <message>
        <source>Fly as +</source>
        <translation>Vol en +</translation>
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
        <translation>LED</translation>
    </message>
    <message>
        <source>Roll/Pitch 100% or decreased by half</source>
        <translation>Roulis/tangage à 100 % ou réduits de moitié</translation>
    </message>
    <message>
        <source>Roll/Pitch decreased by half</source>
        <translation>Roulis/tangage réduits de moitié</translation>
    </message>
    <message>
        <source>Roll/Pitch 100%</source>
        <translation>Roulis/tangage à 100 %</translation>
    </message>
    <message>
        <source>receiver impulse pos/neg</source>
        <translation>impulsion du récepteur pos./nég.</translation>
    </message>
    <message>
        <source>receiver impulse negative</source>
        <translation>impulsion du récepteur négative</translation>
    </message>
    <message>
        <source>receiver impulse positive</source>
        <translation>impulsion du récepteur positive</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>serial devices belong to the dialout group: join it with `sudo usermod -aG dialout $USER`, then log in again</source>
        <translation>les ports série appartiennent au groupe dialout : rejoignez-le avec `sudo usermod -aG dialout $USER`, puis reconnectez-vous</translation>
    </message>
    <message>
        <source>another program holds the port</source>
        <translation>un autre programme occupe le port</translation>
    </message>
    <message>
        <source>another program holds the port, most often ModemManager probing a newly plugged adapter: stop it with `sudo systemctl stop ModemManager`, or keep it off the adapter with the udev rule in the README, &quot;Connecting a real board&quot;</source>
        <translation>un autre programme occupe le port, le plus souvent ModemManager qui sonde un adaptateur tout juste branché : arrêtez-le avec `sudo systemctl stop ModemManager`, ou tenez-le à l&apos;écart de l&apos;adaptateur avec la règle udev du README, « Connecting a real board »</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Opération non permise</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Aucun fichier ou dossier de ce nom</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Erreur d&apos;entrée/sortie</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Aucun périphérique ni adresse de ce nom</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Mauvais descripteur de fichier</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Ressource temporairement indisponible</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission refusée</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Périphérique ou ressource occupé</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Le fichier existe</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Aucun périphérique de ce nom</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>N&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Est un dossier</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argument invalide</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>Inappropriate ioctl for device</source>
        <translation>Ioctl inapproprié pour ce périphérique</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Fichier trop volumineux</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Plus d&apos;espace disponible sur le périphérique</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Système de fichiers en lecture seule</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Tube rompu</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nom de fichier trop long</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Trop de niveaux de liens symboliques</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Quota de disque dépassé</translation>
    </message>
    <message>
        <source>Register %1 (%2)</source>
        <translation>Registre %1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n registers</source>
        <translation>
            <numerusform>%1 sur %n registre</numerusform>
            <numerusform>%1 sur %n registres</numerusform>
        </translation>
    </message>
    <message>
        <source>not a serial device</source>
        <translation>ce n&apos;est pas un port série</translation>
    </message>
    <message>
        <source>no serial port chosen</source>
        <translation>aucun port série choisi</translation>
    </message>
    <message>
        <source>the port is not open</source>
        <translation>le port n&apos;est pas ouvert</translation>
    </message>
    <message>
        <source>the line took no byte for a second</source>
        <translation>la ligne n&apos;a pris aucun octet pendant une seconde</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>too large: a channel-set file is a few hundred bytes</source>
        <translation>trop volumineux : un fichier ivk fait quelques centaines d&apos;octets</translation>
    </message>
    <message>
        <source>a symbolic link to a file that does not exist</source>
        <translation>un lien symbolique vers un fichier qui n&apos;existe pas</translation>
    </message>
    <message>
        <source>not a channel-set file (its first line is not [ChannelSet])</source>
        <translation>ce n&apos;est pas un fichier ivk (sa première ligne n&apos;est pas [ChannelSet])</translation>
    </message>
    <message>
        <source>was closed when the program started</source>
        <translation>était fermé au démarrage du programme</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1 ; %2</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>incapable d&apos;ouvrir le port serie Com1</source>
        <translation>Impossible d&apos;ouvrir le port série</translation>
    </message>
    <message>
        <source>erreur</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source> Impossible de configurer le port serie</source>
        <translation>Impossible de configurer le port série</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Incapable de modifier les parametres de time-out</source>
        <translation>Impossible de modifier les délais d&apos;attente du port série</translation>
    </message>
    <message>
        <source> ecriture impossible sur le port serie</source>
        <translation>Impossible d&apos;envoyer sur le port série</translation>
    </message>
    <message>
        <source>pas de reponse complete de la carte</source>
        <translation>Pas de réponse complète de la carte</translation>
    </message>
    <message>
        <source>%1 received; the panel is unchanged</source>
        <translation>%1 reçus ; le panneau est inchangé</translation>
    </message>
    <message>
        <source>%1 received; nothing to compare</source>
        <translation>%1 reçus ; rien à comparer</translation>
    </message>
    <message numerus="yes">
        <source>valeurs hors limites (-99..99) : registres %1</source>
        <translation>
            <numerusform>Valeur hors limites (-99..99) : registre %1</numerusform>
            <numerusform>Valeurs hors limites (-99..99) : registres %1</numerusform>
        </translation>
    </message>
    <message>
        <source>nothing was sent to the board</source>
        <translation>rien n&apos;a été envoyé à la carte</translation>
    </message>
    <message>
        <source>%1: wrote %2, board holds %3</source>
        <translation>%1 : %2 écrit, la carte garde %3</translation>
    </message>
    <message>
        <source>la carte n&apos;a pas pris toutes les valeurs</source>
        <translation>La carte n&apos;a pas pris toutes les valeurs</translation>
    </message>
    <message>
        <source>ecriture interrompue</source>
        <translation>Écriture interrompue</translation>
    </message>
    <message>
        <source>%1 written; the board keeps its old values for the others</source>
        <translation>%1 écrits ; la carte garde ses anciennes valeurs pour les autres</translation>
    </message>
    <message>
        <source>Nothing sent: the board already holds these values</source>
        <translation>Rien n&apos;a été envoyé : la carte a déjà ces valeurs</translation>
    </message>
    <message>
        <source>Ecriture verifiee</source>
        <translation>Écriture vérifiée</translation>
    </message>
    <message>
        <source>Verification interrompue</source>
        <translation>Vérification interrompue</translation>
    </message>
    <message>
        <source> ; </source>
        <translation> ; </translation>
    </message>
    <message>
        <source>historique impossible a garder</source>
        <translation>Impossible de conserver l&apos;historique</translation>
    </message>
    <message>
        <source>historique illisible</source>
        <translation>Historique illisible</translation>
    </message>
    <message>
        <source>fichier ivk invalide</source>
        <translation>Fichier ivk invalide</translation>
    </message>
    <message>
        <source>lecture impossible du fichier</source>
        <translation>Lecture du fichier impossible</translation>
    </message>
    <message>
        <source>incapable d&apos;ouvrir le fichier</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>ecriture impossible dans le fichier</source>
        <translation>Écriture impossible dans le fichier</translation>
    </message>
    <message>
        <source>%1 (%2 -&gt; %3)</source>
        <translation>%1 (%2 -&gt; %3)</translation>
    </message>
    <message numerus="yes">
        <source>valeurs ramenees sur huit bits : registres %1</source>
        <translation>
            <numerusform>Valeur ramenée sur huit bits : registre %1</numerusform>
            <numerusform>Valeurs ramenées sur huit bits : registres %1</numerusform>
        </translation>
    </message>
    <message>
        <source>carte deconnectee</source>
        <translation>Carte déconnectée</translation>
    </message>
    <message>
        <source>%1: the USB serial adapter was unplugged; the port reopens by itself once it is plugged in again</source>
        <translation>%1 : l&apos;adaptateur série USB a été débranché ; le port se rouvre de lui-même dès qu&apos;il est rebranché</translation>
    </message>
    <message>
        <source>simulated board: %1</source>
        <translation>carte simulée : %1</translation>
    </message>
    <message>
        <source>Port : aucun</source>
        <translation>Port : aucun</translation>
    </message>
    <message>
        <source>carte simulee (%1)</source>
        <translation>carte simulée (%1)</translation>
    </message>
    <message>
        <source>Port : %1 (deconnecte)</source>
        <translation>Port : %1 (déconnecté)</translation>
    </message>
    <message>
        <source>Port : %1</source>
        <translation>Port : %1</translation>
    </message>
    <message>
        <source>Port : %1 (non ouvert)</source>
        <translation>Port : %1 (non ouvert)</translation>
    </message>
    <message>
        <source>Settings not read: %1; running with the defaults</source>
        <translation>Réglages non lus : %1 ; les valeurs par défaut s&apos;appliquent</translation>
    </message>
    <message>
        <source>Interrogation de la carte...</source>
        <translation>Interrogation de la carte...</translation>
    </message>
    <message numerus="yes">
        <source>Sauvegarde avant ecriture incomplete : %n registres sur %1</source>
        <translation>
            <numerusform>Sauvegarde avant écriture incomplète : %n registre sur %1</numerusform>
            <numerusform>Sauvegarde avant écriture incomplète : %n registres sur %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Verification impossible : relecture incomplete, %n registres sur %1</source>
        <translation>
            <numerusform>Vérification impossible : relecture incomplète, %n registre sur %1</numerusform>
            <numerusform>Vérification impossible : relecture incomplète, %n registres sur %1</numerusform>
        </translation>
    </message>
    <message>
        <source>unknown reason</source>
        <translation>raison inconnue</translation>
    </message>
    <message>
        <source>neither XDG_DATA_HOME nor HOME names a folder for it</source>
        <translation>ni XDG_DATA_HOME ni HOME ne lui désignent de dossier</translation>
    </message>
    <message>
        <source>another program holds it</source>
        <translation>un autre programme le tient</translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation>il est en lecture seule</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>il est endommagé</translation>
    </message>
    <message>
        <source>a newer version of the program made it</source>
        <translation>une version plus récente du programme l&apos;a créé</translation>
    </message>
    <message>
        <source>a symbolic link stands where its file belongs</source>
        <translation>un lien symbolique se trouve à la place de son fichier</translation>
    </message>
    <message>
        <source>there is no such entry</source>
        <translation>cette entrée n&apos;existe pas</translation>
    </message>
    <message>
        <source>there is no such register</source>
        <translation>ce registre n&apos;existe pas</translation>
    </message>
    <message>
        <source>the note is too long</source>
        <translation>la note est trop longue</translation>
    </message>
    <message>
        <source>the note is not UTF-8 text</source>
        <translation>la note n&apos;est pas du texte UTF-8</translation>
    </message>
    <message numerus="yes">
        <source>The history of an earlier version came over: %n entries</source>
        <translation>
            <numerusform>L&apos;historique d&apos;une version antérieure a été repris : %n entrée</numerusform>
            <numerusform>L&apos;historique d&apos;une version antérieure a été repris : %n entrées</numerusform>
        </translation>
    </message>
    <message>
        <source>%1; the history of an earlier version is brought over next time</source>
        <translation>%1 ; l&apos;historique d&apos;une version antérieure sera repris la prochaine fois</translation>
    </message>
    <message>
        <source>%1; the earlier history&apos;s index is left as it is</source>
        <translation>%1 ; l&apos;index de l&apos;historique antérieur est laissé tel quel</translation>
    </message>
    <message>
        <source>%1: not a regular file of its own; the earlier history&apos;s index is left alone</source>
        <translation>%1 : ce n&apos;est pas un fichier ordinaire à lui ; l&apos;index de l&apos;historique antérieur n&apos;est pas touché</translation>
    </message>
    <message>
        <source>%1 is damaged; it is kept as %2</source>
        <translation>%1 est endommagé ; il est conservé sous %2</translation>
    </message>
    <message>
        <source>%1 was damaged; it is kept as %2 and a new history begun</source>
        <translation>%1 était endommagé ; il est conservé sous %2 et un nouvel historique commence</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lecture</translation>
    </message>
    <message>
        <source>before write</source>
        <translation>avant écriture</translation>
    </message>
    <message>
        <source>write</source>
        <translation>écriture</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>non vérifiée</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>vérifiée</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>diffère</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>illisible</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrompue</translation>
    </message>
    <message numerus="yes">
        <source>%n sent</source>
        <translation>
            <numerusform>%n envoyé</numerusform>
            <numerusform>%n envoyés</numerusform>
        </translation>
    </message>
    <message>
        <source>incomplete</source>
        <translation>incomplète</translation>
    </message>
    <message>
        <source>the board keeps sending</source>
        <translation>la carte n’arrête pas d’émettre</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>Take the %n received</source>
        <translation>
            <numerusform>Prendre le registre reçu</numerusform>
            <numerusform>Prendre les %n registres reçus</numerusform>
        </translation>
    </message>
    <message>
        <source>The board keeps sending</source>
        <translation>La carte n’arrête pas d’émettre</translation>
    </message>
    <message>
        <source>%1: the line never fell quiet, so nothing was sent to the board; try again once it is quiet</source>
        <translation>%1 : la ligne ne s’est jamais tue, rien n’a donc été envoyé à la carte ; réessayez quand elle sera silencieuse</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>write, not taken: the board held %1</source>
        <translation>écriture non prise : la carte gardait %1</translation>
    </message>
    <message numerus="yes">
        <source>the note is longer than %n bytes</source>
        <translation>
            <numerusform>la note dépasse %n octet</numerusform>
            <numerusform>la note dépasse %n octets</numerusform>
        </translation>
    </message>
    <message>
        <source>The note was not kept</source>
        <translation>La note n&apos;a pas été gardée</translation>
    </message>
    <message>
        <source>Note kept in the history</source>
        <translation>Note gardée dans l&apos;historique</translation>
    </message>
    <message>
        <source>The chart could not be shown</source>
        <translation>Le graphique n&apos;a pas pu être affiché</translation>
    </message>
    <message>
        <source>its module is of version %1 and this program of %2, as after an upgrade; start the program again</source>
        <translation>son module est en version %1 et ce programme en version %2, comme après une mise à jour ; redémarrez le programme</translation>
    </message>
</context>
<context>
    <name>Panel</name>
    <message>
        <source>Read PIC Config</source>
        <translation>Lire la config PIC</translation>
    </message>
    <message>
        <source>Write PIC Config</source>
        <translation>Écrire la config PIC</translation>
    </message>
    <message>
        <source>parameter set: %1</source>
        <translation>jeu de paramètres : %1</translation>
    </message>
    <message>
        <source>ROLL</source>
        <translation>ROULIS</translation>
    </message>
    <message>
        <source>PITCH</source>
        <translation>TANGAGE</translation>
    </message>
    <message>
        <source>YAW</source>
        <translation>LACET</translation>
    </message>
    <message>
        <source>Proportional</source>
        <translation>Proportionnel</translation>
    </message>
    <message>
        <source>Integral</source>
        <translation>Intégral</translation>
    </message>
    <message>
        <source>Differential</source>
        <translation>Différentiel</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limiteur</translation>
    </message>
    <message>
        <source>integral-limit</source>
        <translation>limite intégrale</translation>
    </message>
    <message>
        <source>horizontal-offset</source>
        <translation>décalage horizontal</translation>
    </message>
    <message>
        <source>ACC-mix</source>
        <translation>mixage ACC</translation>
    </message>
    <message>
        <source>left/right</source>
        <translation>gauche/droite</translation>
    </message>
    <message>
        <source>fore/aft</source>
        <translation>avant/arrière</translation>
    </message>
    <message>
        <source>up/down</source>
        <translation>haut/bas</translation>
    </message>
    <message>
        <source>Impulse cycle</source>
        <translation>Cycle d&apos;impulsion</translation>
    </message>
    <message>
        <source>Throttle idle</source>
        <translation>Ralenti des gaz</translation>
    </message>
    <message>
        <source>factor for the camera</source>
        <translation>facteur de la caméra</translation>
    </message>
    <message>
        <source>compass</source>
        <translation>boussole</translation>
    </message>
    <message>
        <source>Low Batt</source>
        <translation>Batterie faible</translation>
    </message>
</context>
<context>
    <name>Register</name>
    <message>
        <source>ROLL / Proportional</source>
        <translation>ROULIS / Proportionnel</translation>
    </message>
    <message>
        <source>ROLL / Integral</source>
        <translation>ROULIS / Intégral</translation>
    </message>
    <message>
        <source>ROLL / Differential</source>
        <translation>ROULIS / Différentiel</translation>
    </message>
    <message>
        <source>ROLL / Limiter</source>
        <translation>ROULIS / Limiteur</translation>
    </message>
    <message>
        <source>ROLL / integral-limit</source>
        <translation>ROULIS / limite intégrale</translation>
    </message>
    <message>
        <source>PITCH / Proportional</source>
        <translation>TANGAGE / Proportionnel</translation>
    </message>
    <message>
        <source>PITCH / Integral</source>
        <translation>TANGAGE / Intégral</translation>
    </message>
    <message>
        <source>PITCH / Differential</source>
        <translation>TANGAGE / Différentiel</translation>
    </message>
    <message>
        <source>PITCH / Limiter</source>
        <translation>TANGAGE / Limiteur</translation>
    </message>
    <message>
        <source>PITCH / integral-limit</source>
        <translation>TANGAGE / limite intégrale</translation>
    </message>
    <message>
        <source>YAW / Proportional</source>
        <translation>LACET / Proportionnel</translation>
    </message>
    <message>
        <source>YAW / Integral</source>
        <translation>LACET / Intégral</translation>
    </message>
    <message>
        <source>YAW / Differential</source>
        <translation>LACET / Différentiel</translation>
    </message>
    <message>
        <source>YAW / Limiter</source>
        <translation>LACET / Limiteur</translation>
    </message>
    <message>
        <source>YAW / integral-limit</source>
        <translation>LACET / limite intégrale</translation>
    </message>
    <message>
        <source>flag bits</source>
        <translation>bits d&apos;options</translation>
    </message>
    <message>
        <source>Impulse cycle</source>
        <translation>Cycle d&apos;impulsion</translation>
    </message>
    <message>
        <source>Low Batt</source>
        <translation>Batterie faible</translation>
    </message>
    <message>
        <source>ACC-mix / left/right</source>
        <translation>mixage ACC / gauche/droite</translation>
    </message>
    <message>
        <source>ACC-mix / fore/aft</source>
        <translation>mixage ACC / avant/arrière</translation>
    </message>
    <message>
        <source>ACC-mix / up/down</source>
        <translation>mixage ACC / haut/bas</translation>
    </message>
    <message>
        <source>YAW / horizontal-offset</source>
        <translation>LACET / décalage horizontal</translation>
    </message>
    <message>
        <source>Throttle idle</source>
        <translation>Ralenti des gaz</translation>
    </message>
    <message>
        <source>ROLL / horizontal-offset</source>
        <translation>ROULIS / décalage horizontal</translation>
    </message>
    <message>
        <source>PITCH / horizontal-offset</source>
        <translation>TANGAGE / décalage horizontal</translation>
    </message>
    <message>
        <source>factor for the camera</source>
        <translation>facteur de la caméra</translation>
    </message>
    <message>
        <source>compass</source>
        <translation>boussole</translation>
    </message>
</context>
<context>
    <name>vodaraded::AboutDialog</name>
    <message>
        <source>A propos d&apos;Vodaraded</source>
        <translation>À propos de vodaraded</translation>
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
        <translation>Comparer avec : %1</translation>
    </message>
    <message>
        <source>Differing registers</source>
        <translation>Registres qui diffèrent</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registre</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Panneau</translation>
    </message>
    <message>
        <source>No differences.</source>
        <translation>Aucune différence.</translation>
    </message>
    <message numerus="yes">
        <source>%n registers differ.</source>
        <translation>
            <numerusform>%n registre diffère.</numerusform>
            <numerusform>%n registres diffèrent.</numerusform>
        </translation>
    </message>
    <message>
        <source>Take these values</source>
        <translation>Reprendre ces valeurs</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Write ticked to board</source>
        <translation>Écrire les cochés sur la carte</translation>
    </message>
</context>
<context>
    <name>vodaraded::FirmwareInfoDialog</name>
    <message>
        <source>Ivokar software PIC version</source>
        <translation>Version du logiciel PIC Ivokar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Firmware line %1</source>
        <translation>Ligne %1 du micrologiciel</translation>
    </message>
</context>
<context>
    <name>vodaraded::HistoryDialog</name>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>History entries</source>
        <translation>Entrées de l&apos;historique</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Differs from panel</source>
        <translation>Diffère du panneau</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparer</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>note, kind or port</source>
        <translation>note, type ou port</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filtre :</translation>
    </message>
    <message>
        <source>All kinds</source>
        <translation>Tous les types</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lecture</translation>
    </message>
    <message>
        <source>before write</source>
        <translation>avant écriture</translation>
    </message>
    <message>
        <source>write</source>
        <translation>écriture</translation>
    </message>
    <message>
        <source>&amp;Kind:</source>
        <translation>&amp;Type :</translation>
    </message>
    <message>
        <source>Registers to chart</source>
        <translation>Registres à tracer</translation>
    </message>
    <message>
        <source>Registers to c&amp;hart:</source>
        <translation>Registres à t&amp;racer :</translation>
    </message>
    <message>
        <source>Chart...</source>
        <translation>Graphique...</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entrée</numerusform>
            <numerusform>%n entrées</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vodaraded::MainWindow</name>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Compare with file...</source>
        <translation>Comparer avec un fichier...</translation>
    </message>
    <message>
        <source>History...</source>
        <translation>Historique...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Revert to last read</source>
        <translation>Revenir à la dernière lecture</translation>
    </message>
    <message>
        <source>Revert to last written</source>
        <translation>Revenir à la dernière écriture</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>Récepteur</translation>
    </message>
    <message>
        <source>Neutral</source>
        <translation>Neutres</translation>
    </message>
    <message>
        <source>Show Ivokar infos</source>
        <translation>Afficher les infos Ivokar</translation>
    </message>
    <message>
        <source>Port...</source>
        <translation>Port...</translation>
    </message>
    <message>
        <source>Compare with board</source>
        <translation>Comparer avec la carte</translation>
    </message>
    <message>
        <source>Read PIC Config</source>
        <translation>Lire la config PIC</translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>Modifier %1</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>Basculer une option</translation>
    </message>
    <message>
        <source>Take these values</source>
        <translation>Reprendre ces valeurs</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Carte</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Load from history</source>
        <translation>Charger depuis l&apos;historique</translation>
    </message>
    <message>
        <source>The panel holds values that were neither written to the board nor saved to a file.</source>
        <translation>Le panneau contient des valeurs qui n&apos;ont été ni écrites sur la carte ni enregistrées dans un fichier.</translation>
    </message>
    <message>
        <source>Save them before closing?</source>
        <translation>Les enregistrer avant de fermer ?</translation>
    </message>
    <message>
        <source>Take the received registers</source>
        <translation>Prendre les registres reçus</translation>
    </message>
    <message>
        <source>Note on this write</source>
        <translation>Note sur cette écriture</translation>
    </message>
    <message>
        <source>Add note</source>
        <translation>Ajouter la note</translation>
    </message>
    <message>
        <source>Compare two entries of the history</source>
        <translation>Comparer deux entrées de l&apos;historique</translation>
    </message>
</context>
<context>
    <name>vodaraded::NeutralValuesDialog</name>
    <message>
        <source>Neutral values</source>
        <translation>Valeurs neutres</translation>
    </message>
    <message>
        <source>Write PIC</source>
        <translation>Écrire dans le PIC</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Neutrals values read from the PIC</source>
        <translation>Valeurs neutres lues dans le PIC</translation>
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
        <translation>Autoriser la mise en veille</translation>
    </message>
    <message>
        <source>Backup before write</source>
        <translation>Sauvegarde avant écriture</translation>
    </message>
    <message>
        <source>Verify after write</source>
        <translation>Vérification après écriture</translation>
    </message>
    <message>
        <source>Send every register</source>
        <translation>Envoyer tous les registres</translation>
    </message>
</context>
<context>
    <name>vodaraded::PortChooserDialog</name>
    <message>
        <source>Port serie</source>
        <translation>Port série</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Carte simulee</source>
        <translation>Carte simulée</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Port :</translation>
    </message>
    <message>
        <source>Autre chemin :</source>
        <translation>Autre chemin :</translation>
    </message>
</context>
<context>
    <name>vodaraded::ProgressWindow</name>
    <message>
        <source>Reading PIC</source>
        <translation>Lecture du PIC</translation>
    </message>
    <message>
        <source>Reading PIC values</source>
        <translation>Lecture des valeurs du PIC</translation>
    </message>
    <message>
        <source>Wrting PIC</source>
        <translation>Écriture du PIC</translation>
    </message>
    <message>
        <source>Writing PIC values</source>
        <translation>Écriture des valeurs du PIC</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>vodaraded::RadioReceiverDialog</name>
    <message>
        <source>RECEIVER</source>
        <translation>RÉCEPTEUR</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Voie %1</translation>
    </message>
    <message>
        <source>PPM period :</source>
        <translation>Période PPM :</translation>
    </message>
</context>
<context>
    <name>vodaraded::RegisterBox</name>
    <message>
        <source>range %1 to %2</source>
        <translation>plage de %1 à %2</translation>
    </message>
    <message>
        <source>last written: %1</source>
        <translation>dernière valeur écrite : %1</translation>
    </message>
    <message>
        <source>History of this value...</source>
        <translation>Historique de cette valeur...</translation>
    </message>
</context>
<context>
    <name>vodaraded::RegisterChartDialog</name>
    <message>
        <source>%1: no entry knows it</source>
        <translation>%1 : aucune entrée ne le connaît</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n entries, from %2 to %3, last %4</source>
        <translation>
            <numerusform>%1 : %n entrée, de %2 à %3, dernière valeur %4</numerusform>
            <numerusform>%1 : %n entrées, de %2 à %3, dernière valeur %4</numerusform>
        </translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>Historique de %1</translation>
    </message>
    <message>
        <source>%1: reads</source>
        <translation>%1 : lectures</translation>
    </message>
    <message>
        <source>%1: writes</source>
        <translation>%1 : écritures</translation>
    </message>
    <message>
        <source>%1: not taken</source>
        <translation>%1 : non prises</translation>
    </message>
    <message>
        <source>Chart of %1</source>
        <translation>Graphique de %1</translation>
    </message>
    <message>
        <source>Circles mark reads, squares writes, and a red cross what the board held where a write did not take. Rest the pointer on a point for its note; drag across the chart to look closer, right-click to zoom out.</source>
        <translation>Les cercles marquent les lectures, les carrés les écritures, et une croix rouge ce que la carte gardait là où une écriture n&apos;a pas pris. Laissez le pointeur sur un point pour voir sa note ; faites glisser sur le graphique pour voir de plus près, clic droit pour faire un zoom arrière.</translation>
    </message>
    <message>
        <source>&amp;Table of:</source>
        <translation>&amp;Tableau de :</translation>
    </message>
    <message>
        <source>%1 as a table</source>
        <translation>%1 en tableau</translation>
    </message>
    <message>
        <source>%1: %2
%3, %4</source>
        <translation>%1 : %2
%3, %4</translation>
    </message>
</context>
</TS>
