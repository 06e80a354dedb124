<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Command</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Anschluss</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>&amp;Generate Code...</source>
        <translation>&amp;Code erzeugen...</translation>
    </message>
    <message>
        <source>&amp;Update Custom Data...</source>
        <translation>&amp;Eigene Daten aktualisieren...</translation>
    </message>
    <message>
        <source>&amp;Export Commands...</source>
        <translation>Befehle e&amp;xportieren...</translation>
    </message>
    <message>
        <source>&amp;Import Commands...</source>
        <translation>Befehle &amp;importieren...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Insert Command</source>
        <translation>Befehl &amp;einfügen</translation>
    </message>
    <message>
        <source>&amp;Add Command</source>
        <translation>Befehl &amp;anhängen</translation>
    </message>
    <message>
        <source>&amp;Remove Command</source>
        <translation>Befehl ent&amp;fernen</translation>
    </message>
    <message>
        <source>Re&amp;name Command</source>
        <translation>Befehl &amp;umbenennen</translation>
    </message>
    <message>
        <source>&amp;Train Command</source>
        <translation>Befehl &amp;trainieren</translation>
    </message>
    <message>
        <source>&amp;Erase Training</source>
        <translation>Training &amp;löschen</translation>
    </message>
    <message>
        <source>Record &amp;Message</source>
        <translation>&amp;Nachricht aufnehmen</translation>
    </message>
    <message>
        <source>&amp;Play Message</source>
        <translation>Nachricht ab&amp;spielen</translation>
    </message>
    <message>
        <source>Era&amp;se Message</source>
        <translation>Nachricht lösc&amp;hen</translation>
    </message>
    <message>
        <source>&amp;Test Group</source>
        <translation>Gruppe &amp;testen</translation>
    </message>
    <message>
        <source>Reco&amp;gnition Settings...</source>
        <translation>&amp;Erkennungseinstellungen...</translation>
    </message>
    <message>
        <source>Set &amp;Language</source>
        <translation>&amp;Sprache wählen</translation>
    </message>
    <message>
        <source>Reset &amp;Commands</source>
        <translation>&amp;Befehle zurücksetzen</translation>
    </message>
    <message>
        <source>Reset &amp;Messages</source>
        <translation>&amp;Nachrichten zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Reset All</source>
        <translation>&amp;Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Configure &amp;I/O Pins</source>
        <translation>E/A-&amp;Pins einstellen</translation>
    </message>
    <message>
        <source>&amp;Play Sound</source>
        <translation>&amp;Klang abspielen</translation>
    </message>
    <message>
        <source>&amp;Dial Tones</source>
        <translation>&amp;Wähltöne</translation>
    </message>
    <message>
        <source>&amp;Sonic Net</source>
        <translation>S&amp;onic Net</translation>
    </message>
    <message>
        <source>Real-time Lip-S&amp;ync</source>
        <translation>Echtzeit-&amp;Lippensynchronisation</translation>
    </message>
    <message>
        <source>&amp;Update Firmware...</source>
        <translation>&amp;Firmware aktualisieren...</translation>
    </message>
    <message>
        <source>&amp;About Orvani Desk...</source>
        <translation>Ü&amp;ber Orvani Desk...</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>&amp;English</source>
        <translation>&amp;Englisch</translation>
    </message>
    <message>
        <source>&amp;Italian</source>
        <translation>&amp;Italienisch</translation>
    </message>
    <message>
        <source>&amp;Japanese</source>
        <translation>&amp;Japanisch</translation>
    </message>
    <message>
        <source>&amp;German</source>
        <translation>&amp;Deutsch</translation>
    </message>
    <message>
        <source>&amp;Spanish</source>
        <translation>&amp;Spanisch</translation>
    </message>
    <message>
        <source>&amp;French</source>
        <translation>&amp;Französisch</translation>
    </message>
    <message>
        <source>Connect to the Orvani
Connect</source>
        <translation>Mit dem Orvani verbinden
Verbinden</translation>
    </message>
    <message>
        <source>Disconnect from the Orvani
Disconnect</source>
        <translation>Verbindung zum Orvani trennen
Trennen</translation>
    </message>
    <message>
        <source>Change user interface language
Language</source>
        <translation>Sprache der Benutzeroberfläche ändern
Sprache</translation>
    </message>
    <message>
        <source>Generate source code template to handle currently defined commands
Generate Code...</source>
        <translation>Quellcode-Vorlage für die derzeit festgelegten Befehle erzeugen
Code erzeugen...</translation>
    </message>
    <message>
        <source>Build and download new custom data
Update Custom Data</source>
        <translation>Neue eigene Daten erstellen und übertragen
Eigene Daten aktualisieren</translation>
    </message>
    <message>
        <source>Export commands and groups to the specified file
Export Commands</source>
        <translation>Befehle und Gruppen in die angegebene Datei exportieren
Befehle exportieren</translation>
    </message>
    <message>
        <source>Import groups and commands from the specified file
Import Commands</source>
        <translation>Gruppen und Befehle aus der angegebenen Datei importieren
Befehle importieren</translation>
    </message>
    <message>
        <source>Quit the application
Exit</source>
        <translation>Programm beenden
Beenden</translation>
    </message>
    <message>
        <source>Insert a new command into the current group
Insert Command (INS)</source>
        <translation>Neuen Befehl in die aktuelle Gruppe einfügen
Befehl einfügen (EINFG)</translation>
    </message>
    <message>
        <source>Add a new command at the end of the current group
Add Command (Shift+INS)</source>
        <translation>Neuen Befehl am Ende der aktuellen Gruppe anhängen
Befehl anhängen (Umschalt+EINFG)</translation>
    </message>
    <message>
        <source>Remove the selected command from the current group
Remove Command (Shift+DEL)</source>
        <translation>Ausgewählten Befehl aus der aktuellen Gruppe entfernen
Befehl entfernen (Umschalt+ENTF)</translation>
    </message>
    <message>
        <source>Set the label for the selected command
Rename Command (Shift+SPACE)</source>
        <translation>Bezeichnung des ausgewählten Befehls festlegen
Befehl umbenennen (Umschalt+LEERTASTE)</translation>
    </message>
    <message>
        <source>Train recognition of the selected command or add more training
Train Command (ENTER)</source>
        <translation>Erkennung des ausgewählten Befehls trainieren oder weiter trainieren
Befehl trainieren (EINGABE)</translation>
    </message>
    <message>
        <source>Erase training data of the selected command
Erase Training (DEL)</source>
        <translation>Trainingsdaten des ausgewählten Befehls löschen
Training löschen (ENTF)</translation>
    </message>
    <message>
        <source>Record a message in the selected empty slot
Record Message</source>
        <translation>Nachricht im ausgewählten leeren Speicherplatz aufnehmen
Nachricht aufnehmen</translation>
    </message>
    <message>
        <source>Play a recorded message from the selected slot
Play Message</source>
        <translation>Aufgenommene Nachricht des ausgewählten Speicherplatzes abspielen
Nachricht abspielen</translation>
    </message>
    <message>
        <source>Erase the contents of the selected message slot
Erase Message</source>
        <translation>Inhalt des ausgewählten Nachrichtenspeicherplatzes löschen
Nachricht löschen</translation>
    </message>
    <message>
        <source>Test recognition for commands in the current group
Test Group (Shift+ENTER)</source>
        <translation>Erkennung der Befehle der aktuellen Gruppe testen
Gruppe testen (Umschalt+EINGABE)</translation>
    </message>
    <message>
        <source>Control parameters affecting voice recognition
Recognition Settings</source>
        <translation>Parameter der Spracherkennung einstellen
Erkennungseinstellungen</translation>
    </message>
    <message>
        <source>Set language used for built-in commands
Set Language</source>
        <translation>Sprache der eingebauten Befehle wählen
Sprache wählen</translation>
    </message>
    <message>
        <source>Reset all groups and all commands
Reset Commands</source>
        <translation>Alle Gruppen und alle Befehle zurücksetzen
Befehle zurücksetzen</translation>
    </message>
    <message>
        <source>Reset all messages
Reset Messages</source>
        <translation>Alle Nachrichten zurücksetzen
Nachrichten zurücksetzen</translation>
    </message>
    <message>
        <source>Reset all the data memory
Reset All</source>
        <translation>Gesamten Datenspeicher zurücksetzen
Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Manage I/O pin state and configuration
Configure I/O Pins</source>
        <translation>Zustand und Einstellung der E/A-Pins verwalten
E/A-Pins einstellen</translation>
    </message>
    <message>
        <source>Play selected sentence from sound table
Play Sound (SPACE)</source>
        <translation>Ausgewählten Satz der Klangtabelle abspielen
Klang abspielen (LEERTASTE)</translation>
    </message>
    <message>
        <source>Play phone dialling tones
Dial Tones</source>
        <translation>Telefon-Wähltöne abspielen
Wähltöne</translation>
    </message>
    <message>
        <source>Send or receive special audio tokens
Sonic Net</source>
        <translation>Spezielle Audio-Token senden oder empfangen
Sonic Net</translation>
    </message>
    <message>
        <source>Show animated mouth while speaking
Real-time Lip-sync</source>
        <translation>Beim Sprechen einen animierten Mund zeigen
Echtzeit-Lippensynchronisation</translation>
    </message>
    <message>
        <source>Update firmware of the Orvani module
Update Firmware</source>
        <translation>Firmware des Orvani-Moduls aktualisieren
Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen
Über</translation>
    </message>
    <message>
        <source>Orvani Desk - v%1.%2.%3</source>
        <translation>Orvani Desk - v%1.%2.%3</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
</context>
<context>
    <name>LayerText</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Could not check device memory.
</source>
        <translation>Der Gerätespeicher konnte nicht geprüft werden.
</translation>
    </message>
    <message>
        <source>Could not create command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht angelegt werden.
</translation>
    </message>
    <message>
        <source>Could not enter control mode.
</source>
        <translation>Der Steuermodus konnte nicht aktiviert werden.
</translation>
    </message>
    <message>
        <source>Could not erase command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht gelöscht werden.
</translation>
    </message>
    <message>
        <source>Could not erase message %d.
</source>
        <translation>Nachricht %d konnte nicht gelöscht werden.
</translation>
    </message>
    <message>
        <source>Could not export command %d in group %d.
</source>
        <translation>Befehl %d in Gruppe %d konnte nicht exportiert werden.
</translation>
    </message>
    <message>
        <source>Could not import command %d in group %d.
</source>
        <translation>Befehl %d in Gruppe %d konnte nicht importiert werden.
</translation>
    </message>
    <message>
        <source>Could not leave control mode.
</source>
        <translation>Der Steuermodus konnte nicht verlassen werden.
</translation>
    </message>
    <message>
        <source>Could not load language settings.
</source>
        <translation>Die Spracheinstellungen konnten nicht geladen werden.
</translation>
    </message>
    <message>
        <source>Could not play message %d.
</source>
        <translation>Nachricht %d konnte nicht abgespielt werden.
</translation>
    </message>
    <message>
        <source>Could not play sentence %d.
</source>
        <translation>Satz %d konnte nicht abgespielt werden.
</translation>
    </message>
    <message>
        <source>Could not play tone %d.
</source>
        <translation>Ton %d konnte nicht abgespielt werden.
</translation>
    </message>
    <message>
        <source>Could not query input pin %d.
</source>
        <translation>Eingangspin %d konnte nicht abgefragt werden.
</translation>
    </message>
    <message>
        <source>Could not query output pin %d.
</source>
        <translation>Ausgangspin %d konnte nicht abgefragt werden.
</translation>
    </message>
    <message>
        <source>Could not read active group mask.
</source>
        <translation>Die Maske der aktiven Gruppen konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read command count for group %d.
</source>
        <translation>Die Anzahl der Befehle der Gruppe %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read grammar %d words count.
</source>
        <translation>Die Anzahl der Wörter der Grammatik %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read grammars count.
</source>
        <translation>Die Anzahl der Grammatiken konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read label for command %d of group %d.
</source>
        <translation>Die Bezeichnung von Befehl %d der Gruppe %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read label for sound table.
</source>
        <translation>Die Bezeichnung der Klangtabelle konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read length for message %d.
</source>
        <translation>Die Länge von Nachricht %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read message %d.
</source>
        <translation>Nachricht %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read optional sound table.
</source>
        <translation>Die optionale Klangtabelle konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read params for command %d of group %d.
</source>
        <translation>Die Parameter von Befehl %d der Gruppe %d konnten nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read params for sound table.
</source>
        <translation>Die Parameter der Klangtabelle konnten nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read status for message %d.
</source>
        <translation>Der Status von Nachricht %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read version ID.
</source>
        <translation>Die Versionskennung konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read word %d label in grammar %d.
</source>
        <translation>Die Bezeichnung von Wort %d der Grammatik %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read word %d length in grammar %d.
</source>
        <translation>Die Länge von Wort %d der Grammatik %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not receive token with %d bits, rejection %d, timeout %d ms.
</source>
        <translation>Token mit %d Bit, Ablehnung %d, Zeitlimit %d ms konnte nicht empfangen werden.
</translation>
    </message>
    <message>
        <source>Could not recognize commands in group %d.
</source>
        <translation>Die Befehle der Gruppe %d konnten nicht erkannt werden.
</translation>
    </message>
    <message>
        <source>Could not recognize word in set %d.
</source>
        <translation>Das Wort in Wortschatz %d konnte nicht erkannt werden.
</translation>
    </message>
    <message>
        <source>Could not record message %d with %d bits, timeout %d ms.
</source>
        <translation>Nachricht %d mit %d Bit, Zeitlimit %d ms konnte nicht aufgenommen werden.
</translation>
    </message>
    <message>
        <source>Could not remove command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht entfernt werden.
</translation>
    </message>
    <message>
        <source>Could not rename command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht umbenannt werden.
</translation>
    </message>
    <message>
        <source>Could not reset all memory.
</source>
        <translation>Der gesamte Speicher konnte nicht zurückgesetzt werden.
</translation>
    </message>
    <message>
        <source>Could not save language permanently.
</source>
        <translation>Die Sprache konnte nicht dauerhaft gespeichert werden.
</translation>
    </message>
    <message>
        <source>Could not send token %d with %d bits, delayed by %d ms.
</source>
        <translation>Token %d mit %d Bit, um %d ms verzögert, konnte nicht gesendet werden.
</translation>
    </message>
    <message>
        <source>Could not set confidence knob.
</source>
        <translation>Die Vertrauensschwelle konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set fast recognition.
</source>
        <translation>Die schnelle Erkennung konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set language.
</source>
        <translation>Die Sprache konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set microphone distance.
</source>
        <translation>Der Mikrofonabstand konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set reply delay.
</source>
        <translation>Die Antwortverzögerung konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set strictness level.
</source>
        <translation>Die Strenge konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set timeout.
</source>
        <translation>Das Zeitlimit konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set trailing silence.
</source>
        <translation>Die Nachlaufstille konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not start real-time lipsync with threshold %d and timeout %d.
</source>
        <translation>Die Echtzeit-Lippensynchronisation mit Schwelle %d und Zeitlimit %d konnte nicht gestartet werden.
</translation>
    </message>
    <message>
        <source>Could not train command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht trainiert werden.
</translation>
    </message>
    <message>
        <source>Could not verify command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht geprüft werden.
</translation>
    </message>
    <message>
        <source>Erasing memory...
</source>
        <translation>Speicher wird gelöscht...
</translation>
    </message>
    <message>
        <source>Exporting command %d in group %d...<byte value="xd"/>
(Please wait)</source>
        <translation>Befehl %d in Gruppe %d wird exportiert...<byte value="xd"/>
(Bitte warten)</translation>
    </message>
    <message>
        <source>Fixing memory...
</source>
        <translation>Speicher wird repariert...
</translation>
    </message>
    <message>
        <source>Importing command %d in group %d...<byte value="xd"/>
(Please wait)</source>
        <translation>Befehl %d in Gruppe %d wird importiert...<byte value="xd"/>
(Bitte warten)</translation>
    </message>
    <message>
        <source>Interrupted.
</source>
        <translation>Unterbrochen.
</translation>
    </message>
    <message>
        <source>Listening...</source>
        <translation>Empfang läuft...</translation>
    </message>
    <message>
        <source>Memory full.
</source>
        <translation>Speicher voll.
</translation>
    </message>
    <message>
        <source>No reply to real-time lipsync with threshold %d and timeout %d.
</source>
        <translation>Keine Antwort auf die Echtzeit-Lippensynchronisation mit Schwelle %d und Zeitlimit %d.
</translation>
    </message>
    <message>
        <source>No reply while playing message %d.
</source>
        <translation>Keine Antwort beim Abspielen von Nachricht %d.
</translation>
    </message>
    <message>
        <source>No reply while playing sentence %d.
</source>
        <translation>Keine Antwort beim Abspielen von Satz %d.
</translation>
    </message>
    <message>
        <source>No reply while playing tone %d.
</source>
        <translation>Keine Antwort beim Abspielen von Ton %d.
</translation>
    </message>
    <message>
        <source>No reply while querying input pin %d.
</source>
        <translation>Keine Antwort beim Abfragen von Eingangspin %d.
</translation>
    </message>
    <message>
        <source>No reply while querying output pin %d.
</source>
        <translation>Keine Antwort beim Abfragen von Ausgangspin %d.
</translation>
    </message>
    <message>
        <source>No reply while receiving token with %d bits, rejection %d, timeout %d ms.
</source>
        <translation>Keine Antwort beim Empfangen eines Tokens mit %d Bit, Ablehnung %d, Zeitlimit %d ms.
</translation>
    </message>
    <message>
        <source>No reply while recording message %d with %d bits, timeout %d ms.
</source>
        <translation>Keine Antwort beim Aufnehmen von Nachricht %d mit %d Bit, Zeitlimit %d ms.
</translation>
    </message>
    <message>
        <source>No reply while sending token %d with %d bits, delayed by %d ms.
</source>
        <translation>Keine Antwort beim Senden von Token %d mit %d Bit, um %d ms verzögert.
</translation>
    </message>
    <message>
        <source>RSC code/ROM versions don&apos;t match</source>
        <translation>Versionen von RSC-Code und ROM passen nicht zusammen</translation>
    </message>
    <message>
        <source>Read invalid params for sound table.
</source>
        <translation>Ungültige Parameter der Klangtabelle gelesen.
</translation>
    </message>
    <message>
        <source>Recognition error: %s.
</source>
        <translation>Erkennungsfehler: %s.
</translation>
    </message>
    <message>
        <source>Recognition failed with error (0x%02X).
</source>
        <translation>Erkennung mit Fehler (0x%02X) fehlgeschlagen.
</translation>
    </message>
    <message>
        <source>Recognition failed. Could not retrieve error code.
</source>
        <translation>Erkennung fehlgeschlagen. Der Fehlercode konnte nicht abgerufen werden.
</translation>
    </message>
    <message>
        <source>Recognized a command. Could not retrieve which one.
</source>
        <translation>Ein Befehl wurde erkannt. Es konnte nicht abgerufen werden, welcher.
</translation>
    </message>
    <message>
        <source>Recognized a word. Could not retrieve which one.
</source>
        <translation>Ein Wort wurde erkannt. Es konnte nicht abgerufen werden, welches.
</translation>
    </message>
    <message>
        <source>Recognized command %d.
</source>
        <translation>Befehl %d erkannt.
</translation>
    </message>
    <message>
        <source>Recognized trigger word.
</source>
        <translation>Auslösewort erkannt.
</translation>
    </message>
    <message>
        <source>Recognized word %d.
</source>
        <translation>Wort %d erkannt.
</translation>
    </message>
    <message>
        <source>Recording...</source>
        <translation>Aufnahme läuft...</translation>
    </message>
    <message>
        <source>Speak now...</source>
        <translation>Jetzt sprechen...</translation>
    </message>
    <message>
        <source>Timeout expired.
</source>
        <translation>Zeitlimit abgelaufen.
</translation>
    </message>
    <message>
        <source>Trained command %d is similar to command %d in the same group.
</source>
        <translation>Der trainierte Befehl %d ähnelt Befehl %d derselben Gruppe.
</translation>
    </message>
    <message>
        <source>Trained command %d is similar to trigger word.
</source>
        <translation>Der trainierte Befehl %d ähnelt dem Auslösewort.
</translation>
    </message>
    <message>
        <source>Trained command similar to another. Could not retrieve which one.
</source>
        <translation>Der trainierte Befehl ähnelt einem anderen. Es konnte nicht abgerufen werden, welchem.
</translation>
    </message>
    <message>
        <source>Training ended with error (0x%02X).
</source>
        <translation>Training mit Fehler (0x%02X) beendet.
</translation>
    </message>
    <message>
        <source>Training ended with error. Could not retrieve error code.
</source>
        <translation>Training mit Fehler beendet. Der Fehlercode konnte nicht abgerufen werden.
</translation>
    </message>
    <message>
        <source>Training error: %s.
</source>
        <translation>Trainingsfehler: %s.
</translation>
    </message>
    <message>
        <source>Unexpected or invalid data.
</source>
        <translation>Unerwartete oder ungültige Daten.
</translation>
    </message>
    <message>
        <source>Unexpected reply (0x%02X) or invalid arguments.
</source>
        <translation>Unerwartete Antwort (0x%02X) oder ungültige Argumente.
</translation>
    </message>
    <message>
        <source>Unexpected reply (0x%02X).
</source>
        <translation>Unerwartete Antwort (0x%02X).
</translation>
    </message>
    <message>
        <source>too long (memory overflow)</source>
        <translation>zu lang (Speicherüberlauf)</translation>
    </message>
    <message>
        <source>too noisy</source>
        <translation>zu viel Störgeräusch</translation>
    </message>
    <message>
        <source>spoke too soft</source>
        <translation>zu leise gesprochen</translation>
    </message>
    <message>
        <source>spoke too loud</source>
        <translation>zu laut gesprochen</translation>
    </message>
    <message>
        <source>spoke too soon</source>
        <translation>zu früh gesprochen</translation>
    </message>
    <message>
        <source>too many segments/too complex</source>
        <translation>zu viele Segmente/zu komplex</translation>
    </message>
    <message>
        <source>invalid setup</source>
        <translation>ungültige Einrichtung</translation>
    </message>
    <message>
        <source>recognition failed</source>
        <translation>Erkennung fehlgeschlagen</translation>
    </message>
    <message>
        <source>recognition result is inaccurate</source>
        <translation>Erkennungsergebnis ist ungenau</translation>
    </message>
    <message>
        <source>recognition result is doubtful</source>
        <translation>Erkennungsergebnis ist zweifelhaft</translation>
    </message>
    <message>
        <source>invalid SD/SV template</source>
        <translation>ungültige SD/SV-Vorlage</translation>
    </message>
    <message>
        <source>bad pattern durations</source>
        <translation>fehlerhafte Musterdauern</translation>
    </message>
    <message>
        <source>reached limit of available RAM</source>
        <translation>Grenze des verfügbaren RAM erreicht</translation>
    </message>
    <message>
        <source>ran out of time to process</source>
        <translation>keine Zeit mehr für die Verarbeitung</translation>
    </message>
    <message>
        <source>net structure incompatibility</source>
        <translation>Unverträglichkeit der Netzstruktur</translation>
    </message>
    <message>
        <source>trigger recognized Out of Vocabulary</source>
        <translation>Auslöser außerhalb des Wortschatzes erkannt</translation>
    </message>
    <message>
        <source>none of the above</source>
        <translation>nichts davon</translation>
    </message>
    <message>
        <source>Could not open the port &quot;%s&quot;.
</source>
        <translation>Der Anschluss &quot;%s&quot; konnte nicht geöffnet werden.
</translation>
    </message>
    <message>
        <source>Could not detect device connected to port &quot;%s&quot;.
</source>
        <translation>Am Anschluss &quot;%s&quot; wurde kein Gerät erkannt.
</translation>
    </message>
    <message>
        <source>Could not connect to device at port &quot;%s&quot;.
</source>
        <translation>Keine Verbindung zum Gerät am Anschluss &quot;%s&quot;.
</translation>
    </message>
    <message>
        <source>Error while closing the port &quot;%s&quot;.
</source>
        <translation>Fehler beim Schließen des Anschlusses &quot;%s&quot;.
</translation>
    </message>
    <message>
        <source>Detected %s on %s...</source>
        <translation>%s an %s erkannt...</translation>
    </message>
    <message>
        <source>Connected to %s on %s</source>
        <translation>Verbunden mit %s an %s</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>A &apos;%s&apos; device has been found, but the &quot;bridge&quot; software is not responding or it is outdated.

Do you want to download the updated &quot;bridge&quot; software to the device?</source>
        <translation>Ein Gerät &quot;%s&quot; wurde gefunden, aber die &quot;Bridge&quot;-Software antwortet nicht oder ist veraltet.

Möchten Sie die aktuelle &quot;Bridge&quot;-Software auf das Gerät übertragen?</translation>
    </message>
    <message>
        <source>A &apos;%s&apos; device has been found, but the &quot;bridge&quot; software is not responding or it is outdated.

You need to manually download the updated &quot;bridge&quot; software to the device (see instructions).
</source>
        <translation>Ein Gerät &quot;%s&quot; wurde gefunden, aber die &quot;Bridge&quot;-Software antwortet nicht oder ist veraltet.

Sie müssen die aktuelle &quot;Bridge&quot;-Software von Hand auf das Gerät übertragen (siehe Anleitung).
</translation>
    </message>
    <message>
        <source>The internal message memory check has failed.
A recovery attempt will be performed, which may erase all messages.</source>
        <translation>Die Prüfung des internen Nachrichtenspeichers ist fehlgeschlagen.
Es wird eine Wiederherstellung versucht, die alle Nachrichten löschen kann.</translation>
    </message>
    <message>
        <source>Message recovery failed!</source>
        <translation>Die Wiederherstellung der Nachrichten ist fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Cannot import commands while the module is busy!</source>
        <translation>Befehle können nicht importiert werden, solange das Modul beschäftigt ist!</translation>
    </message>
    <message>
        <source>Cannot open the specified file!</source>
        <translation>Die angegebene Datei kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>Invalid command file format or empty file!</source>
        <translation>Ungültiges Befehlsdateiformat oder leere Datei!</translation>
    </message>
    <message>
        <source>No more room for commands in group %d.

Import may be incomplete!</source>
        <translation>Kein Platz mehr für Befehle in Gruppe %d.

Der Import ist möglicherweise unvollständig!</translation>
    </message>
    <message>
        <source>Failed to reduce command group %d.

Import may be incomplete!</source>
        <translation>Befehlsgruppe %d konnte nicht verkleinert werden.

Der Import ist möglicherweise unvollständig!</translation>
    </message>
    <message>
        <source>Failed to resize command group %d.

Import may be incomplete!</source>
        <translation>Größe der Befehlsgruppe %d konnte nicht geändert werden.

Der Import ist möglicherweise unvollständig!</translation>
    </message>
    <message>
        <source>Failed to import command data.

Import may be incomplete!</source>
        <translation>Befehlsdaten konnten nicht importiert werden.

Der Import ist möglicherweise unvollständig!</translation>
    </message>
    <message>
        <source>The export stopped before its end: &quot;%s&quot; was left as it was.
The commands exported up to the failure are in &quot;%s&quot;.</source>
        <translation>Der Export wurde vorzeitig abgebrochen: &quot;%s&quot; blieb unverändert.
Die bis zum Fehler exportierten Befehle stehen in &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>Output Low</source>
        <translation>Ausgang Low</translation>
    </message>
    <message>
        <source>Output High</source>
        <translation>Ausgang High</translation>
    </message>
    <message>
        <source>Input Hi-Z</source>
        <translation>Eingang hochohmig</translation>
    </message>
    <message>
        <source>Input Strong PU</source>
        <translation>Eingang starker Pull-up</translation>
    </message>
    <message>
        <source>Input Weak PU</source>
        <translation>Eingang schwacher Pull-up</translation>
    </message>
    <message>
        <source>Empty Slot</source>
        <translation>Leerer Speicherplatz</translation>
    </message>
    <message>
        <source>Message Error</source>
        <translation>Nachrichtenfehler</translation>
    </message>
    <message>
        <source>Recorded Message</source>
        <translation>Aufgenommene Nachricht</translation>
    </message>
    <message>
        <source>No code generation template is available!</source>
        <translation>Keine Vorlage zur Codeerzeugung verfügbar!</translation>
    </message>
    <message>
        <source>No code generation template selected!</source>
        <translation>Keine Vorlage zur Codeerzeugung ausgewählt!</translation>
    </message>
    <message>
        <source>Could not generate code: %s.
</source>
        <translation>Code konnte nicht erzeugt werden: %s.
</translation>
    </message>
    <message>
        <source>the template&apos;s loops do not end</source>
        <translation>die Schleifen der Vorlage enden nicht</translation>
    </message>
    <message>
        <source>the generated code grows without end</source>
        <translation>der erzeugte Code wächst ohne Ende</translation>
    </message>
    <message>
        <source>the directive pattern is too long</source>
        <translation>das Direktivenmuster ist zu lang</translation>
    </message>
    <message>
        <source>Preparing custom data</source>
        <translation>Eigene Daten vorbereiten</translation>
    </message>
    <message>
        <source>List the project files to use...</source>
        <translation>Die zu verwendenden Projektdateien auflisten...</translation>
    </message>
    <message>
        <source>Updating firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Set transfer options and download...</source>
        <translation>Übertragungsoptionen wählen und übertragen...</translation>
    </message>
    <message>
        <source>Update Custom Data</source>
        <translation>Eigene Daten aktualisieren</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Processing project &quot;%s&quot;...</source>
        <translation>Projekt &quot;%s&quot; wird verarbeitet...</translation>
    </message>
    <message>
        <source>Building custom data ...</source>
        <translation>Eigene Daten werden erstellt ...</translation>
    </message>
    <message>
        <source>Running sound table builder...</source>
        <translation>Klangtabellen-Erstellung läuft...</translation>
    </message>
    <message>
        <source>Running single grammar builder...</source>
        <translation>Erstellung der Einzelgrammatik läuft...</translation>
    </message>
    <message>
        <source>Running combined grammar builder...</source>
        <translation>Erstellung der kombinierten Grammatik läuft...</translation>
    </message>
    <message>
        <source>Could not find the project file.</source>
        <translation>Die Projektdatei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Could not find sound table data. Please build your project.</source>
        <translation>Keine Klangtabellendaten gefunden. Bitte erstellen Sie Ihr Projekt.</translation>
    </message>
    <message>
        <source>Project file has changed after build.</source>
        <translation>Die Projektdatei wurde nach der Erstellung geändert.</translation>
    </message>
    <message>
        <source>Could not find a trigger grammar.</source>
        <translation>Keine Auslösergrammatik gefunden.</translation>
    </message>
    <message>
        <source>Could not find a command grammar.</source>
        <translation>Keine Befehlsgrammatik gefunden.</translation>
    </message>
    <message>
        <source>Could not find any grammar data. Please build your project.</source>
        <translation>Keine Grammatikdaten gefunden. Bitte erstellen Sie Ihr Projekt.</translation>
    </message>
    <message>
        <source>Could not find an acoustic model. Please build your project.</source>
        <translation>Kein akustisches Modell gefunden. Bitte erstellen Sie Ihr Projekt.</translation>
    </message>
    <message>
        <source>Could not find a combined acoustic model. Please build your project.</source>
        <translation>Kein kombiniertes akustisches Modell gefunden. Bitte erstellen Sie Ihr Projekt.</translation>
    </message>
    <message>
        <source>Could not open the project file.</source>
        <translation>Die Projektdatei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Could not run sound table builder.</source>
        <translation>Die Klangtabellen-Erstellung konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Custom data builder failed or not found.</source>
        <translation>Die Erstellung eigener Daten ist fehlgeschlagen oder das Programm fehlt.</translation>
    </message>
    <message>
        <source>Custom data build failed, no output file.</source>
        <translation>Erstellung eigener Daten fehlgeschlagen, keine Ausgabedatei.</translation>
    </message>
    <message>
        <source>Could not open processed user data.</source>
        <translation>Die verarbeiteten Benutzerdaten konnten nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Custom data built successfully.</source>
        <translation>Eigene Daten erfolgreich erstellt.</translation>
    </message>
    <message>
        <source>

Do you want to continue anyway?</source>
        <translation>

Möchten Sie trotzdem fortfahren?</translation>
    </message>
    <message>
        <source>Build failed, see status text on the top for a possible reason.
</source>
        <translation>Erstellung fehlgeschlagen, ein möglicher Grund steht im Statustext oben.
</translation>
    </message>
    <message>
        <source>
The following system error occurred: 0x%X
</source>
        <translation>
Folgender Systemfehler ist aufgetreten: 0x%X
</translation>
    </message>
    <message>
        <source>
The following system error occurred:
</source>
        <translation>
Folgender Systemfehler ist aufgetreten:
</translation>
    </message>
    <message>
        <source>
The last process return code was: %d</source>
        <translation>
Der letzte Rückgabewert des Prozesses war: %d</translation>
    </message>
    <message>
        <source>Could not export to the specified file.
</source>
        <translation>Export in die angegebene Datei nicht möglich.
</translation>
    </message>
    <message>
        <source>Downloading firmware to &quot;%s&quot;...</source>
        <translation>Firmware wird an &quot;%s&quot; übertragen...</translation>
    </message>
    <message>
        <source>Downloading custom data to &quot;%s&quot;...</source>
        <translation>Eigene Daten werden an &quot;%s&quot; übertragen...</translation>
    </message>
    <message>
        <source>Connection...</source>
        <translation>Verbindung...</translation>
    </message>
    <message>
        <source>Firmware downloaded successfully.</source>
        <translation>Firmware erfolgreich übertragen.</translation>
    </message>
    <message>
        <source>Custom data downloaded successfully.</source>
        <translation>Eigene Daten erfolgreich übertragen.</translation>
    </message>
    <message>
        <source>Download failed, see status text on the top for a possible reason.
</source>
        <translation>Übertragung fehlgeschlagen, ein möglicher Grund steht im Statustext oben.
</translation>
    </message>
    <message>
        <source>
You may check connection and settings and try again.</source>
        <translation>
Prüfen Sie Verbindung und Einstellungen und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Operation has been canceled.</source>
        <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Could not open firmware file.</source>
        <translation>Die Firmware-Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Invalid signature in update file.</source>
        <translation>Ungültige Signatur in der Aktualisierungsdatei.</translation>
    </message>
    <message>
        <source>Invalid format in firmware file.</source>
        <translation>Ungültiges Format in der Firmware-Datei.</translation>
    </message>
    <message>
        <source>Checksum verification failed.</source>
        <translation>Prüfsummenkontrolle fehlgeschlagen.</translation>
    </message>
    <message>
        <source>All Supported Files (*.qxp;*.amc;*.rsc)</source>
        <translation>Alle unterstützten Dateien (*.qxp;*.amc;*.rsc)</translation>
    </message>
    <message>
        <source>All Supported Files (*.amc;*.rsc)</source>
        <translation>Alle unterstützten Dateien (*.amc;*.rsc)</translation>
    </message>
    <message>
        <source>QuickSynthesis Project (*.qxp)</source>
        <translation>QuickSynthesis-Projekt (*.qxp)</translation>
    </message>
    <message>
        <source>Acoustic Model Combiner Project (*.amc)</source>
        <translation>Acoustic-Model-Combiner-Projekt (*.amc)</translation>
    </message>
    <message>
        <source>QuickT2SI Project (*.rsc)</source>
        <translation>QuickT2SI-Projekt (*.rsc)</translation>
    </message>
    <message>
        <source>Arduino or C/C++ Header (*.h)</source>
        <translation>Arduino- oder C/C++-Header (*.h)</translation>
    </message>
    <message>
        <source>Orvani Firmware (*.ORNFW)</source>
        <translation>Orvani-Firmware (*.ORNFW)</translation>
    </message>
    <message>
        <source>The operation completed successfully.</source>
        <translation>Der Vorgang wurde erfolgreich beendet.</translation>
    </message>
    <message>
        <source>Incorrect function.</source>
        <translation>Unzulässige Funktion.</translation>
    </message>
    <message>
        <source>The system cannot find the file specified.</source>
        <translation>Die angegebene Datei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The system cannot find the path specified.</source>
        <translation>Der angegebene Pfad wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Access is denied.</source>
        <translation>Zugriff verweigert.</translation>
    </message>
    <message>
        <source>The handle is invalid.</source>
        <translation>Das Handle ist ungültig.</translation>
    </message>
    <message>
        <source>Not enough memory resources are available to process this command.</source>
        <translation>Zur Verarbeitung dieses Befehls ist nicht genügend Speicher verfügbar.</translation>
    </message>
    <message>
        <source>The request is not supported.</source>
        <translation>Die Anforderung wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>The device is not ready.</source>
        <translation>Das Gerät ist nicht bereit.</translation>
    </message>
    <message>
        <source>The device does not recognize the command.</source>
        <translation>Das Gerät erkennt den Befehl nicht.</translation>
    </message>
    <message>
        <source>Data error (cyclic redundancy check).</source>
        <translation>Datenfehler (CRC-Prüfung).</translation>
    </message>
    <message>
        <source>The program issued a command but the command length is incorrect.</source>
        <translation>Das Programm hat einen Befehl mit falscher Länge gesendet.</translation>
    </message>
    <message>
        <source>The system cannot write to the specified device.</source>
        <translation>Auf das angegebene Gerät kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The system cannot read from the specified device.</source>
        <translation>Vom angegebenen Gerät kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>A device attached to the system is not functioning.</source>
        <translation>Ein angeschlossenes Gerät funktioniert nicht.</translation>
    </message>
    <message>
        <source>The process cannot access the file because it is being used by another process.</source>
        <translation>Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird.</translation>
    </message>
    <message>
        <source>Reached the end of the file.</source>
        <translation>Das Dateiende wurde erreicht.</translation>
    </message>
    <message>
        <source>The file exists.</source>
        <translation>Die Datei ist vorhanden.</translation>
    </message>
    <message>
        <source>The parameter is incorrect.</source>
        <translation>Falscher Parameter.</translation>
    </message>
    <message>
        <source>The pipe has been ended.</source>
        <translation>Die Pipe wurde beendet.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk.</source>
        <translation>Nicht genügend Speicherplatz auf dem Datenträger.</translation>
    </message>
    <message>
        <source>The data area passed to a system call is too small.</source>
        <translation>Der an einen Systemaufruf übergebene Datenbereich ist zu klein.</translation>
    </message>
    <message>
        <source>The filename, directory name, or volume label syntax is incorrect.</source>
        <translation>Die Syntax für den Dateinamen, Verzeichnisnamen oder die Datenträgerbezeichnung ist falsch.</translation>
    </message>
    <message>
        <source>The requested resource is in use.</source>
        <translation>Die angeforderte Ressource wird bereits verwendet.</translation>
    </message>
    <message>
        <source>Cannot create a file when that file already exists.</source>
        <translation>Eine Datei kann nicht erstellt werden, wenn sie bereits vorhanden ist.</translation>
    </message>
    <message>
        <source>The wait operation timed out.</source>
        <translation>Der Wartevorgang hat das Zeitlimit überschritten.</translation>
    </message>
    <message>
        <source>No more data is available.</source>
        <translation>Es sind keine weiteren Daten verfügbar.</translation>
    </message>
    <message>
        <source>The I/O operation has been aborted because of either a thread exit or an application request.</source>
        <translation>Der E/A-Vorgang wurde wegen eines beendeten Threads oder einer Anwendungsanforderung abgebrochen.</translation>
    </message>
    <message>
        <source>Overlapped I/O operation is in progress.</source>
        <translation>Ein überlappender E/A-Vorgang wird ausgeführt.</translation>
    </message>
    <message>
        <source>Cannot complete this function.</source>
        <translation>Die Funktion kann nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <source>The specified program requires a newer version of Windows.</source>
        <translation>Das angegebene Programm erfordert eine neuere Windows-Version.</translation>
    </message>
    <message>
        <source>The device is not connected.</source>
        <translation>Das Gerät ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>The operation was canceled by the user.</source>
        <translation>Der Vorgang wurde vom Benutzer abgebrochen.</translation>
    </message>
    <message>
        <source>An attempt was made to perform an initialization operation when initialization has already been completed.</source>
        <translation>Es wurde versucht, eine bereits abgeschlossene Initialisierung erneut auszuführen.</translation>
    </message>
    <message>
        <source>This operation returned because the timeout period expired.</source>
        <translation>Der Vorgang wurde beendet, weil das Zeitlimit abgelaufen ist.</translation>
    </message>
    <message>
        <source>Unknown error %u (0x%08X).</source>
        <translation>Unbekannter Fehler %u (0x%08X).</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
</context>
<context>
    <name>desk::CAboutDlg</name>
    <message>
        <source>Version %1.%2.%3 (Build %4)</source>
        <translation>Version %1.%2.%3 (Build %4)</translation>
    </message>
    <message>
        <source>About Orvani Desk</source>
        <translation>Über Orvani Desk</translation>
    </message>
    <message>
        <source>Orvani Desk</source>
        <translation>Orvani Desk</translation>
    </message>
    <message>
        <source>Configuration program for the Orvani speech-recognition module</source>
        <translation>Konfigurationsprogramm für das Orvani-Spracherkennungsmodul</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>desk::CLipsyncDlg</name>
    <message>
        <source>Lip-Sync</source>
        <translation>Lippensynchronisation</translation>
    </message>
    <message>
        <source>Orvani Lip-Sync Test</source>
        <translation>Orvani-Lippensynchronisationstest</translation>
    </message>
    <message>
        <source>Show a virtual mouth synchronized to speech</source>
        <translation>Einen virtuellen Mund synchron zur Sprache zeigen</translation>
    </message>
    <message>
        <source>T&amp;hreshold:</source>
        <translation>&amp;Schwelle:</translation>
    </message>
    <message>
        <source>T&amp;imeout (s):</source>
        <translation>&amp;Zeitlimit (s):</translation>
    </message>
    <message>
        <source>(range 0-1023, default 270)</source>
        <translation>(Bereich 0-1023, Standard 270)</translation>
    </message>
    <message>
        <source>(time 1-255, 0=infinite)</source>
        <translation>(Zeit 1-255, 0=unbegrenzt)</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>St&amp;arten</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>Sto&amp;ppen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>desk::CMainFrame</name>
    <message>
        <source>Toolbar</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>Group List</source>
        <translation>Gruppenliste</translation>
    </message>
    <message>
        <source>Command List</source>
        <translation>Befehlsliste</translation>
    </message>
    <message>
        <source>%1 Command List</source>
        <translation>Befehlsliste: %1</translation>
    </message>
    <message>
        <source>Sentence List</source>
        <translation>Satzliste</translation>
    </message>
    <message>
        <source>Message List</source>
        <translation>Nachrichtenliste</translation>
    </message>
    <message>
        <source>Group %1 Command List</source>
        <translation>Befehlsliste der Gruppe %1</translation>
    </message>
    <message>
        <source>Wordset %1 Command List</source>
        <translation>Befehlsliste des Wortschatzes %1</translation>
    </message>
    <message>
        <source>Command Files (*.vrcmd)</source>
        <translation>Befehlsdateien (*.vrcmd)</translation>
    </message>
    <message>
        <source>Recording...<byte value="xd"/>
(Press again to stop)</source>
        <translation>Aufnahme läuft...<byte value="xd"/>
(Zum Beenden erneut drücken)</translation>
    </message>
    <message>
        <source>This operation will remove the selected command.

Are you sure you want to proceed?</source>
        <translation>Dieser Vorgang entfernt den ausgewählten Befehl.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>This operation will erase training data for the selected command.

Are you sure you want to proceed?</source>
        <translation>Dieser Vorgang löscht die Trainingsdaten des ausgewählten Befehls.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>This operation will erase the selected message.

Are you sure you want to proceed?</source>
        <translation>Dieser Vorgang löscht die ausgewählte Nachricht.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>This operation will delete all commands and groups you have defined.

Are you sure you want to proceed?</source>
        <translation>Dieser Vorgang löscht alle von Ihnen festgelegten Befehle und Gruppen.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>This operation will delete all messages you have recorded.

Are you sure you want to proceed?</source>
        <translation>Dieser Vorgang löscht alle von Ihnen aufgenommenen Nachrichten.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>This operation will delete all defined commands and recorded messages.

Are you sure you want to proceed?</source>
        <translation>Dieser Vorgang löscht alle festgelegten Befehle und aufgenommenen Nachrichten.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Reset completed successfully.</source>
        <translation>Zurücksetzen erfolgreich abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>desk::CParamsDlg</name>
    <message>
        <source>Recognition Settings</source>
        <translation>Erkennungseinstellungen</translation>
    </message>
    <message>
        <source>Orvani Recognition Settings</source>
        <translation>Orvani-Erkennungseinstellungen</translation>
    </message>
    <message>
        <source>Control parameters affecting recognition and training</source>
        <translation>Parameter für Erkennung und Training einstellen</translation>
    </message>
    <message>
        <source>Recognition</source>
        <translation>Erkennung</translation>
    </message>
    <message>
        <source>Strictness &amp;level:</source>
        <translation>&amp;Strenge:</translation>
    </message>
    <message>
        <source>Con&amp;fidence threshold:</source>
        <translation>&amp;Vertrauensschwelle:</translation>
    </message>
    <message>
        <source>&amp;Trailing silence:</source>
        <translation>&amp;Nachlaufstille:</translation>
    </message>
    <message>
        <source>Microphone distance</source>
        <translation>Mikrofonabstand</translation>
    </message>
    <message>
        <source>&amp;Headset</source>
        <translation>&amp;Headset</translation>
    </message>
    <message>
        <source>&amp;Arm&apos;s length</source>
        <translation>&amp;Armlänge</translation>
    </message>
    <message>
        <source>Fa&amp;r</source>
        <translation>&amp;Weit entfernt</translation>
    </message>
    <message>
        <source>Fast speaker-&amp;dependent recognition</source>
        <translation>Schnelle s&amp;precherabhängige Erkennung</translation>
    </message>
    <message>
        <source>A&amp;pply</source>
        <translation>&amp;Übernehmen</translation>
    </message>
    <message>
        <source>Sa&amp;ve</source>
        <translation>Spei&amp;chern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>desk::CPinControlDlg</name>
    <message>
        <source>Output Low</source>
        <translation>Ausgang Low</translation>
    </message>
    <message>
        <source>Output High</source>
        <translation>Ausgang High</translation>
    </message>
    <message>
        <source>Input Hi-Z</source>
        <translation>Eingang hochohmig</translation>
    </message>
    <message>
        <source>Input Strong PU</source>
        <translation>Eingang starker Pull-up</translation>
    </message>
    <message>
        <source>Input Weak PU</source>
        <translation>Eingang schwacher Pull-up</translation>
    </message>
    <message>
        <source>Pin Control</source>
        <translation>Pin-Steuerung</translation>
    </message>
    <message>
        <source>Orvani I/O Pin Control</source>
        <translation>Orvani-E/A-Pin-Steuerung</translation>
    </message>
    <message>
        <source>Setup pin configuration and show pin current status</source>
        <translation>Pins einstellen und ihren aktuellen Zustand anzeigen</translation>
    </message>
    <message>
        <source>IO%1</source>
        <translation>E/A%1</translation>
    </message>
    <message>
        <source>Tip: Click on one of the input configurations to refresh pin status</source>
        <translation>Tipp: Klicken Sie auf eine der Eingangseinstellungen, um den Pin-Zustand zu aktualisieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Pin IO%1 - Value: %2</source>
        <translation>Pin E/A%1 - Wert: %2</translation>
    </message>
</context>
<context>
    <name>desk::CSonicDlg</name>
    <message>
        <source>Sonic Net</source>
        <translation>Sonic Net</translation>
    </message>
    <message>
        <source>Orvani ZodorIda™ Test</source>
        <translation>Orvani ZodorIda™-Test</translation>
    </message>
    <message>
        <source>Send or receive a special sound token</source>
        <translation>Einen speziellen Klang-Token senden oder empfangen</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>Short (&amp;4-bits)</source>
        <translation>Kurz (&amp;4 Bit)</translation>
    </message>
    <message>
        <source>Long (&amp;8-bits)</source>
        <translation>Lang (&amp;8 Bit)</translation>
    </message>
    <message>
        <source>&amp;Index:</source>
        <translation>&amp;Index:</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <source>&amp;Listen</source>
        <translation>Emp&amp;fangen</translation>
    </message>
    <message>
        <source>&amp;Delay:</source>
        <translation>&amp;Verzögerung:</translation>
    </message>
    <message>
        <source>&amp;Timeout:</source>
        <translation>Zeit&amp;limit:</translation>
    </message>
    <message>
        <source>&amp;Rejection:</source>
        <translation>A&amp;blehnung:</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Abspielen</translation>
    </message>
    <message>
        <source>&amp;Generate ...</source>
        <translation>&amp;Erzeugen ...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>St&amp;opp</translation>
    </message>
    <message>
        <source>Continuos listening...</source>
        <translation>Dauerempfang läuft...</translation>
    </message>
    <message>
        <source>Received Token %1. Now listening...</source>
        <translation>Token %1 empfangen. Empfang läuft weiter...</translation>
    </message>
    <message>
        <source>Received Token %1</source>
        <translation>Token %1 empfangen</translation>
    </message>
    <message>
        <source>The generated files will be saved in the folder:<byte value="xd"/>
    &quot;%1&quot;<byte value="xd"/>
with file names in the range:<byte value="xd"/>
    &quot;%2_000.wav&quot;    to    &quot;%3_%4.wav&quot;<byte value="xd"/>
<byte value="xd"/>
Do you want to proceed?</source>
        <translation>Die erzeugten Dateien werden in diesem Ordner gespeichert:<byte value="xd"/>
    &quot;%1&quot;<byte value="xd"/>
mit Dateinamen im Bereich:<byte value="xd"/>
    &quot;%2_000.wav&quot;    bis    &quot;%3_%4.wav&quot;<byte value="xd"/>
<byte value="xd"/>
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Could not run the sound token generator.
</source>
        <translation>Der Klang-Token-Generator konnte nicht gestartet werden.
</translation>
    </message>
    <message>
        <source>Token will be mixed with the next sound played,<byte value="xd"/>
delayed by the specified time.<byte value="xd"/>
<byte value="xd"/>
Make sure the sound has been compressed at 9.3kHz!</source>
        <translation>Der Token wird dem nächsten abgespielten Klang beigemischt,<byte value="xd"/>
um die angegebene Zeit verzögert.<byte value="xd"/>
<byte value="xd"/>
Der Klang muss mit 9,3 kHz komprimiert sein!</translation>
    </message>
</context>
<context>
    <name>desk::CSoundTableDlg</name>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>&amp;Import ...</source>
        <translation>&amp;Importieren ...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Open Externally</source>
        <translation>E&amp;xtern öffnen</translation>
    </message>
    <message>
        <source>Re&amp;fresh</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>Old For&amp;mat (Orvani 2.0)</source>
        <translation>Altes For&amp;mat (Orvani 2.0)</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>&amp;Export as header ...</source>
        <translation>Als &amp;Header exportieren ...</translation>
    </message>
    <message>
        <source>&amp;Slow Transfer</source>
        <translation>&amp;Langsame Übertragung</translation>
    </message>
    <message>
        <source>Do&amp;wnload</source>
        <translation>Über&amp;tragen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
</context>
<context>
    <name>desk::CToneDlg</name>
    <message>
        <source>Dial Phone Number</source>
        <translation>Telefonnummer wählen</translation>
    </message>
    <message>
        <source>Orvani DTMF Dialer</source>
        <translation>Orvani-DTMF-Wähler</translation>
    </message>
    <message>
        <source>Enter a phone number to dial or use the keypad</source>
        <translation>Telefonnummer eingeben oder das Tastenfeld verwenden</translation>
    </message>
    <message>
        <source>Tone &amp;duration (ms):</source>
        <translation>&amp;Tondauer (ms):</translation>
    </message>
    <message>
        <source>Phone &amp;number:</source>
        <translation>Telefon&amp;nummer:</translation>
    </message>
    <message>
        <source>C&amp;ompose</source>
        <translation>&amp;Wählen</translation>
    </message>
    <message>
        <source>Dial &amp;Tone</source>
        <translation>&amp;Freizeichen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>desk::CTrainingDlg</name>
    <message>
        <source>Command Training</source>
        <translation>Befehlstraining</translation>
    </message>
    <message>
        <source>Command %2 of Group %1</source>
        <translation>Befehl %2 der Gruppe %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - Phase %2/%3</source>
        <translation>&quot;%1&quot; - Phase %2/%3</translation>
    </message>
    <message>
        <source>Press the &quot;Phase %2&quot; button and say the word corresponding to the command &quot;%1&quot; within 5 seconds.</source>
        <translation>Klicken Sie auf &quot;Phase %2&quot; und sprechen Sie innerhalb von 5 Sekunden das Wort für den Befehl &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Phase %1</source>
        <translation>Phase %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Trained command is similar to existing command %1.

Keep current training anyway?</source>
        <translation>Der trainierte Befehl ähnelt dem vorhandenen Befehl %1.

Das aktuelle Training trotzdem behalten?</translation>
    </message>
</context>
<context>
    <name>desk::CVoiceCommandView</name>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Message Status</source>
        <translation>Nachrichtenstatus</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>Length (Bytes)</source>
        <translation>Länge (Bytes)</translation>
    </message>
    <message>
        <source>Time (min:sec)</source>
        <translation>Zeit (min:s)</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Trained</source>
        <translation>Trainiert</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Konflikt</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>desk::CVoiceGroupsView</name>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Auslöser</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>SoundTable</source>
        <translation>Klangtabelle</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>Wordset</source>
        <translation>Wortschatz</translation>
    </message>
    <message>
        <source>Grammar</source>
        <translation>Grammatik</translation>
    </message>
</context>
</TS>
