<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Command</name>
    <message><source>&amp;File</source><translation>&amp;File</translation></message>
    <message><source>&amp;Edit</source><translation>&amp;Modifica</translation></message>
    <message><source>&amp;Tools</source><translation>S&amp;trumenti</translation></message>
    <message><source>&amp;Help</source><translation>&amp;Guida</translation></message>
    <message><source>&amp;Connect</source><translation>&amp;Connetti</translation></message>
    <message><source>&amp;Disconnect</source><translation>&amp;Disconnetti</translation></message>
    <message><source>&amp;Port</source><translation>&amp;Porta</translation></message>
    <message><source>&amp;Language</source><translation>&amp;Lingua</translation></message>
    <message><source>&amp;Generate Code...</source><translation>&amp;Genera codice...</translation></message>
    <message><source>&amp;Update Custom Data...</source><translation>&amp;Aggiorna dati personalizzati...</translation></message>
    <message><source>&amp;Export Commands...</source><translation>&amp;Esporta comandi...</translation></message>
    <message><source>&amp;Import Commands...</source><translation>&amp;Importa comandi...</translation></message>
    <message><source>E&amp;xit</source><translation>&amp;Esci</translation></message>
    <message><source>&amp;Insert Command</source><translation>&amp;Inserisci comando</translation></message>
    <message><source>&amp;Add Command</source><translation>&amp;Aggiungi comando</translation></message>
    <message><source>&amp;Remove Command</source><translation>&amp;Rimuovi comando</translation></message>
    <message><source>Re&amp;name Command</source><translation>Ri&amp;nomina comando</translation></message>
    <message><source>&amp;Train Command</source><translation>A&amp;ddestra comando</translation></message>
    <message><source>&amp;Erase Training</source><translation>&amp;Cancella addestramento</translation></message>
    <message><source>Record &amp;Message</source><translation>Registra &amp;messaggio</translation></message>
    <message><source>&amp;Play Message</source><translation>Ri&amp;produci messaggio</translation></message>
    <message><source>Era&amp;se Message</source><translation>Cancella me&amp;ssaggio</translation></message>
    <message><source>&amp;Test Group</source><translation>&amp;Prova gruppo</translation></message>
    <message><source>Reco&amp;gnition Settings...</source><translation>Impostazioni di ri&amp;conoscimento...</translation></message>
    <message><source>Set &amp;Language</source><translation>Imposta &amp;lingua</translation></message>
    <message><source>Reset &amp;Commands</source><translation>Azzera &amp;comandi</translation></message>
    <message><source>Reset &amp;Messages</source><translation>Azzera &amp;messaggi</translation></message>
    <message><source>&amp;Reset All</source><translation>Azzera &amp;tutto</translation></message>
    <message><source>Configure &amp;I/O Pins</source><translation>Configura pin &amp;I/O</translation></message>
    <message><source>&amp;Play Sound</source><translation>Riproduci &amp;suono</translation></message>
    <message><source>&amp;Dial Tones</source><translation>&amp;Toni di chiamata</translation></message>
    <message><source>&amp;Sonic Net</source><translation>&amp;Sonic Net</translation></message>
    <message><source>Real-time Lip-S&amp;ync</source><translation>Lip-s&amp;ync in tempo reale</translation></message>
    <message><source>&amp;Update Firmware...</source><translation>&amp;Aggiorna firmware...</translation></message>
    <message><source>&amp;About Orvani Desk...</source><translation>&amp;Informazioni su Orvani Desk...</translation></message>
    <message><source>Ready</source><translation>Pronto</translation></message>
    <message><source>&amp;English</source><translation>&amp;Inglese</translation></message>
    <message><source>&amp;Italian</source><translation>&amp;Italiano</translation></message>
    <message><source>&amp;Japanese</source><translation>&amp;Giapponese</translation></message>
    <message><source>&amp;German</source><translation>&amp;Tedesco</translation></message>
    <message><source>&amp;Spanish</source><translation>&amp;Spagnolo</translation></message>
    <message><source>&amp;French</source><translation>&amp;Francese</translation></message>
</context>
</TS>
