<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Command</name>
    <message><source>&amp;File</source><translation>&amp;Datei</translation></message>
    <message><source>&amp;Edit</source><translation>&amp;Bearbeiten</translation></message>
    <message><source>&amp;Tools</source><translation>E&amp;xtras</translation></message>
    <message><source>&amp;Help</source><translation>&amp;Hilfe</translation></message>
    <message><source>&amp;Connect</source><translation>&amp;Verbinden</translation></message>
    <message><source>&amp;Disconnect</source><translation>&amp;Trennen</translation></message>
    <message><source>&amp;Port</source><translation>&amp;Anschluss</translation></message>
    <message><source>&amp;Language</source><translation>&amp;Sprache</translation></message>
    <message><source>&amp;Generate Code...</source><translation>&amp;Code erzeugen...</translation></message>
    <message><source>&amp;Update Custom Data...</source><translation>&amp;Eigene Daten aktualisieren...</translation></message>
    <message><source>&amp;Export Commands...</source><translation>Befehle e&amp;xportieren...</translation></message>
    <message><source>&amp;Import Commands...</source><translation>Befehle &amp;importieren...</translation></message>
    <message><source>E&amp;xit</source><translation>&amp;Beenden</translation></message>
    <message><source>&amp;Insert Command</source><translation>Befehl &amp;einfügen</translation></message>
    <message><source>&amp;Add Command</source><translation>Befehl &amp;anhängen</translation></message>
    <message><source>&amp;Remove Command</source><translation>Befehl ent&amp;fernen</translation></message>
    <message><source>Re&amp;name Command</source><translation>Befehl &amp;umbenennen</translation></message>
    <message><source>&amp;Train Command</source><translation>Befehl &amp;trainieren</translation></message>
    <message><source>&amp;Erase Training</source><translation>Training &amp;löschen</translation></message>
    <message><source>Record &amp;Message</source><translation>&amp;Nachricht aufnehmen</translation></message>
    <message><source>&amp;Play Message</source><translation>Nachricht &amp;abspielen</translation></message>
    <message><source>Era&amp;se Message</source><translation>Nachricht lö&amp;schen</translation></message>
    <message><source>&amp;Test Group</source><translation>Gruppe &amp;testen</translation></message>
    <message><source>Reco&amp;gnition Settings...</source><translation>&amp;Erkennungseinstellungen...</translation></message>
    <message><source>Set &amp;Language</source><translation>&amp;Sprache wählen</translation></message>
    <message><source>Reset &amp;Commands</source><translation>&amp;Befehle zurücksetzen</translation></message>
    <message><source>Reset &amp;Messages</source><translation>&amp;Nachrichten zurücksetzen</translation></message>
    <message><source>&amp;Reset All</source><translation>&amp;Alles zurücksetzen</translation></message>
    <message><source>Configure &amp;I/O Pins</source><translation>&amp;E/A-Pins einstellen</translation></message>
    <message><source>&amp;Play Sound</source><translation>&amp;Klang abspielen</translation></message>
    <message><source>&amp;Dial Tones</source><translation>&amp;Wähltöne</translation></message>
    <message><source>&amp;Sonic Net</source><translation>&amp;Sonic Net</translation></message>
    <message><source>Real-time Lip-S&amp;ync</source><translation>Echtzeit-Lippen&amp;synchronisation</translation></message>
    <message><source>&amp;Update Firmware...</source><translation>&amp;Firmware aktualisieren...</translation></message>
    <message><source>&amp;About Orvani Desk...</source><translation>Ü&amp;ber Orvani Desk...</translation></message>
    <message><source>Ready</source><translation>Bereit</translation></message>
    <message><source>&amp;English</source><translation>&amp;Englisch</translation></message>
    <message><source>&amp;Italian</source><translation>&amp;Italienisch</translation></message>
    <message><source>&amp;Japanese</source><translation>&amp;Japanisch</translation></message>
    <message><source>&amp;German</source><translation>&amp;Deutsch</translation></message>
    <message><source>&amp;Spanish</source><translation>&amp;Spanisch</translation></message>
    <message><source>&amp;French</source><translation>&amp;Französisch</translation></message>
</context>
</TS>
