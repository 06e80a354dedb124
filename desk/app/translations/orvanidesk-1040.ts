<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Command</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>S&amp;trumenti</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Guida</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Connetti</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Disconnetti</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Porta</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Lingua</translation>
    </message>
    <message>
        <source>&amp;Generate Code...</source>
        <translation>&amp;Genera codice...</translation>
    </message>
    <message>
        <source>&amp;Update Custom Data...</source>
        <translation>&amp;Aggiorna dati personalizzati...</translation>
    </message>
    <message>
        <source>&amp;Export Commands...</source>
        <translation>&amp;Esporta comandi...</translation>
    </message>
    <message>
        <source>&amp;Import Commands...</source>
        <translation>&amp;Importa comandi...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;sci</translation>
    </message>
    <message>
        <source>&amp;Insert Command</source>
        <translation>&amp;Inserisci comando</translation>
    </message>
    <message>
        <source>&amp;Add Command</source>
        <translation>&amp;Aggiungi comando</translation>
    </message>
    <message>
        <source>&amp;Remove Command</source>
        <translation>&amp;Rimuovi comando</translation>
    </message>
    <message>
        <source>Re&amp;name Command</source>
        <translation>Ri&amp;nomina comando</translation>
    </message>
    <message>
        <source>&amp;Train Command</source>
        <translation>A&amp;ddestra comando</translation>
    </message>
    <message>
        <source>&amp;Erase Training</source>
        <translation>&amp;Cancella addestramento</translation>
    </message>
    <message>
        <source>Record &amp;Message</source>
        <translation>Registra &amp;messaggio</translation>
    </message>
    <message>
        <source>&amp;Play Message</source>
        <translation>Ri&amp;produci messaggio</translation>
    </message>
    <message>
        <source>Era&amp;se Message</source>
        <translation>Cancella me&amp;ssaggio</translation>
    </message>
    <message>
        <source>&amp;Test Group</source>
        <translation>&amp;Prova gruppo</translation>
    </message>
    <message>
        <source>Reco&amp;gnition Settings...</source>
        <translation>Impostazioni di &amp;riconoscimento...</translation>
    </message>
    <message>
        <source>Set &amp;Language</source>
        <translation>Imposta &amp;lingua</translation>
    </message>
    <message>
        <source>Reset &amp;Commands</source>
        <translation>Azzera &amp;comandi</translation>
    </message>
    <message>
        <source>Reset &amp;Messages</source>
        <translation>Azzera &amp;messaggi</translation>
    </message>
    <message>
        <source>&amp;Reset All</source>
        <translation>Azzera t&amp;utto</translation>
    </message>
    <message>
        <source>Configure &amp;I/O Pins</source>
        <translation>Configura pin &amp;I/O</translation>
    </message>
    <message>
        <source>&amp;Play Sound</source>
        <translation>Riproduci &amp;suono</translation>
    </message>
    <message>
        <source>&amp;Dial Tones</source>
        <translation>&amp;Toni di selezione</translation>
    </message>
    <message>
        <source>&amp;Sonic Net</source>
        <translation>S&amp;onic Net</translation>
    </message>
    <message>
        <source>Real-time Lip-S&amp;ync</source>
        <translation>Lip-s&amp;ync in tempo reale</translation>
    </message>
    <message>
        <source>&amp;Update Firmware...</source>
        <translation>&amp;Aggiorna firmware...</translation>
    </message>
    <message>
        <source>&amp;About Orvani Desk...</source>
        <translation>&amp;Informazioni su Orvani Desk...</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>&amp;English</source>
        <translation>&amp;Inglese</translation>
    </message>
    <message>
        <source>&amp;Italian</source>
        <translation>I&amp;taliano</translation>
    </message>
    <message>
        <source>&amp;Japanese</source>
        <translation>&amp;Giapponese</translation>
    </message>
    <message>
        <source>&amp;German</source>
        <translation>T&amp;edesco</translation>
    </message>
    <message>
        <source>&amp;Spanish</source>
        <translation>&amp;Spagnolo</translation>
    </message>
    <message>
        <source>&amp;French</source>
        <translation>&amp;Francese</translation>
    </message>
    <message>
        <source>Connect to the Orvani
Connect</source>
        <translation>Connette all&apos;Orvani
Connetti</translation>
    </message>
    <message>
        <source>Disconnect from the Orvani
Disconnect</source>
        <translation>Disconnette dall&apos;Orvani
Disconnetti</translation>
    </message>
    <message>
        <source>Change user interface language
Language</source>
        <translation>Cambia la lingua dell&apos;interfaccia utente
Lingua</translation>
    </message>
    <message>
        <source>Generate source code template to handle currently defined commands
Generate Code...</source>
        <translation>Genera un modello di codice sorgente per gestire i comandi definiti
Genera codice...</translation>
    </message>
    <message>
        <source>Build and download new custom data
Update Custom Data</source>
        <translation>Crea e trasferisce nuovi dati personalizzati
Aggiorna dati personalizzati</translation>
    </message>
    <message>
        <source>Export commands and groups to the specified file
Export Commands</source>
        <translation>Esporta comandi e gruppi nel file indicato
Esporta comandi</translation>
    </message>
    <message>
        <source>Import groups and commands from the specified file
Import Commands</source>
        <translation>Importa gruppi e comandi dal file indicato
Importa comandi</translation>
    </message>
    <message>
        <source>Quit the application
Exit</source>
        <translation>Chiude l&apos;applicazione
Esci</translation>
    </message>
    <message>
        <source>Insert a new command into the current group
Insert Command (INS)</source>
        <translation>Inserisce un nuovo comando nel gruppo corrente
Inserisci comando (INS)</translation>
    </message>
    <message>
        <source>Add a new command at the end of the current group
Add Command (Shift+INS)</source>
        <translation>Aggiunge un nuovo comando alla fine del gruppo corrente
Aggiungi comando (Maiusc+INS)</translation>
    </message>
    <message>
        <source>Remove the selected command from the current group
Remove Command (Shift+DEL)</source>
        <translation>Rimuove il comando selezionato dal gruppo corrente
Rimuovi comando (Maiusc+CANC)</translation>
    </message>
    <message>
        <source>Set the label for the selected command
Rename Command (Shift+SPACE)</source>
        <translation>Imposta l&apos;etichetta del comando selezionato
Rinomina comando (Maiusc+SPAZIO)</translation>
    </message>
    <message>
        <source>Train recognition of the selected command or add more training
Train Command (ENTER)</source>
        <translation>Addestra il riconoscimento del comando selezionato o aggiunge altro addestramento
Addestra comando (INVIO)</translation>
    </message>
    <message>
        <source>Erase training data of the selected command
Erase Training (DEL)</source>
        <translation>Cancella i dati di addestramento del comando selezionato
Cancella addestramento (CANC)</translation>
    </message>
    <message>
        <source>Record a message in the selected empty slot
Record Message</source>
        <translation>Registra un messaggio nella posizione vuota selezionata
Registra messaggio</translation>
    </message>
    <message>
        <source>Play a recorded message from the selected slot
Play Message</source>
        <translation>Riproduce il messaggio registrato nella posizione selezionata
Riproduci messaggio</translation>
    </message>
    <message>
        <source>Erase the contents of the selected message slot
Erase Message</source>
        <translation>Cancella il contenuto della posizione di messaggio selezionata
Cancella messaggio</translation>
    </message>
    <message>
        <source>Test recognition for commands in the current group
Test Group (Shift+ENTER)</source>
        <translation>Prova il riconoscimento dei comandi del gruppo corrente
Prova gruppo (Maiusc+INVIO)</translation>
    </message>
    <message>
        <source>Control parameters affecting voice recognition
Recognition Settings</source>
        <translation>Regola i parametri del riconoscimento vocale
Impostazioni di riconoscimento</translation>
    </message>
    <message>
        <source>Set language used for built-in commands
Set Language</source>
        <translation>Imposta la lingua dei comandi incorporati
Imposta lingua</translation>
    </message>
    <message>
        <source>Reset all groups and all commands
Reset Commands</source>
        <translation>Azzera tutti i gruppi e tutti i comandi
Azzera comandi</translation>
    </message>
    <message>
        <source>Reset all messages
Reset Messages</source>
        <translation>Azzera tutti i messaggi
Azzera messaggi</translation>
    </message>
    <message>
        <source>Reset all the data memory
Reset All</source>
        <translation>Azzera tutta la memoria dati
Azzera tutto</translation>
    </message>
    <message>
        <source>Manage I/O pin state and configuration
Configure I/O Pins</source>
        <translation>Gestisce stato e configurazione dei pin I/O
Configura pin I/O</translation>
    </message>
    <message>
        <source>Play selected sentence from sound table
Play Sound (SPACE)</source>
        <translation>Riproduce la frase selezionata della tabella suoni
Riproduci suono (SPAZIO)</translation>
    </message>
    <message>
        <source>Play phone dialling tones
Dial Tones</source>
        <translation>Riproduce i toni di selezione telefonica
Toni di selezione</translation>
    </message>
    <message>
        <source>Send or receive special audio tokens
Sonic Net</source>
        <translation>Invia o riceve speciali token audio
Sonic Net</translation>
    </message>
    <message>
        <source>Show animated mouth while speaking
Real-time Lip-sync</source>
        <translation>Mostra una bocca animata durante il parlato
Lip-sync in tempo reale</translation>
    </message>
    <message>
        <source>Update firmware of the Orvani module
Update Firmware</source>
        <translation>Aggiorna il firmware del modulo Orvani
Aggiorna firmware</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>Mostra informazioni sul programma, numero di versione e copyright
Informazioni</translation>
    </message>
    <message>
        <source>Orvani Desk - v%1.%2.%3</source>
        <translation>Orvani Desk - v%1.%2.%3</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tutti i file (*.*)</translation>
    </message>
</context>
<context>
    <name>LayerText</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazione</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>Could not check device memory.
</source>
        <translation>Impossibile verificare la memoria del dispositivo.
</translation>
    </message>
    <message>
        <source>Could not create command %d of group %d.
</source>
        <translation>Impossibile creare il comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not enter control mode.
</source>
        <translation>Impossibile entrare in modalità di controllo.
</translation>
    </message>
    <message>
        <source>Could not erase command %d of group %d.
</source>
        <translation>Impossibile cancellare il comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not erase message %d.
</source>
        <translation>Impossibile cancellare il messaggio %d.
</translation>
    </message>
    <message>
        <source>Could not export command %d in group %d.
</source>
        <translation>Impossibile esportare il comando %d nel gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not import command %d in group %d.
</source>
        <translation>Impossibile importare il comando %d nel gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not leave control mode.
</source>
        <translation>Impossibile uscire dalla modalità di controllo.
</translation>
    </message>
    <message>
        <source>Could not load language settings.
</source>
        <translation>Impossibile caricare le impostazioni della lingua.
</translation>
    </message>
    <message>
        <source>Could not play message %d.
</source>
        <translation>Impossibile riprodurre il messaggio %d.
</translation>
    </message>
    <message>
        <source>Could not play sentence %d.
</source>
        <translation>Impossibile riprodurre la frase %d.
</translation>
    </message>
    <message>
        <source>Could not play tone %d.
</source>
        <translation>Impossibile riprodurre il tono %d.
</translation>
    </message>
    <message>
        <source>Could not query input pin %d.
</source>
        <translation>Impossibile interrogare il pin di ingresso %d.
</translation>
    </message>
    <message>
        <source>Could not query output pin %d.
</source>
        <translation>Impossibile interrogare il pin di uscita %d.
</translation>
    </message>
    <message>
        <source>Could not read active group mask.
</source>
        <translation>Impossibile leggere la maschera dei gruppi attivi.
</translation>
    </message>
    <message>
        <source>Could not read command %d of group %d.
</source>
        <translation>Impossibile leggere il comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not read command count for group %d.
</source>
        <translation>Impossibile leggere il numero di comandi del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not read grammar %d words count.
</source>
        <translation>Impossibile leggere il numero di parole della grammatica %d.
</translation>
    </message>
    <message>
        <source>Could not read grammars count.
</source>
        <translation>Impossibile leggere il numero di grammatiche.
</translation>
    </message>
    <message>
        <source>Could not read label for command %d of group %d.
</source>
        <translation>Impossibile leggere l&apos;etichetta del comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not read label for sound table.
</source>
        <translation>Impossibile leggere l&apos;etichetta della tabella suoni.
</translation>
    </message>
    <message>
        <source>Could not read length for message %d.
</source>
        <translation>Impossibile leggere la lunghezza del messaggio %d.
</translation>
    </message>
    <message>
        <source>Could not read message %d.
</source>
        <translation>Impossibile leggere il messaggio %d.
</translation>
    </message>
    <message>
        <source>Could not read optional sound table.
</source>
        <translation>Impossibile leggere la tabella suoni opzionale.
</translation>
    </message>
    <message>
        <source>Could not read params for command %d of group %d.
</source>
        <translation>Impossibile leggere i parametri del comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not read params for sound table.
</source>
        <translation>Impossibile leggere i parametri della tabella suoni.
</translation>
    </message>
    <message>
        <source>Could not read status for message %d.
</source>
        <translation>Impossibile leggere lo stato del messaggio %d.
</translation>
    </message>
    <message>
        <source>Could not read version ID.
</source>
        <translation>Impossibile leggere l&apos;ID di versione.
</translation>
    </message>
    <message>
        <source>Could not read word %d label in grammar %d.
</source>
        <translation>Impossibile leggere l&apos;etichetta della parola %d nella grammatica %d.
</translation>
    </message>
    <message>
        <source>Could not read word %d length in grammar %d.
</source>
        <translation>Impossibile leggere la lunghezza della parola %d nella grammatica %d.
</translation>
    </message>
    <message>
        <source>Could not receive token with %d bits, rejection %d, timeout %d ms.
</source>
        <translation>Impossibile ricevere il token a %d bit, rifiuto %d, timeout %d ms.
</translation>
    </message>
    <message>
        <source>Could not recognize commands in group %d.
</source>
        <translation>Impossibile riconoscere i comandi del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not recognize word in set %d.
</source>
        <translation>Impossibile riconoscere la parola nel set di parole %d.
</translation>
    </message>
    <message>
        <source>Could not record message %d with %d bits, timeout %d ms.
</source>
        <translation>Impossibile registrare il messaggio %d a %d bit, timeout %d ms.
</translation>
    </message>
    <message>
        <source>Could not remove command %d of group %d.
</source>
        <translation>Impossibile rimuovere il comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not rename command %d of group %d.
</source>
        <translation>Impossibile rinominare il comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not reset all memory.
</source>
        <translation>Impossibile azzerare tutta la memoria.
</translation>
    </message>
    <message>
        <source>Could not save language permanently.
</source>
        <translation>Impossibile salvare la lingua in modo permanente.
</translation>
    </message>
    <message>
        <source>Could not send token %d with %d bits, delayed by %d ms.
</source>
        <translation>Impossibile inviare il token %d a %d bit, ritardato di %d ms.
</translation>
    </message>
    <message>
        <source>Could not set confidence knob.
</source>
        <translation>Impossibile impostare la soglia di confidenza.
</translation>
    </message>
    <message>
        <source>Could not set fast recognition.
</source>
        <translation>Impossibile impostare il riconoscimento rapido.
</translation>
    </message>
    <message>
        <source>Could not set language.
</source>
        <translation>Impossibile impostare la lingua.
</translation>
    </message>
    <message>
        <source>Could not set microphone distance.
</source>
        <translation>Impossibile impostare la distanza del microfono.
</translation>
    </message>
    <message>
        <source>Could not set reply delay.
</source>
        <translation>Impossibile impostare il ritardo di risposta.
</translation>
    </message>
    <message>
        <source>Could not set strictness level.
</source>
        <translation>Impossibile impostare il livello di rigore.
</translation>
    </message>
    <message>
        <source>Could not set timeout.
</source>
        <translation>Impossibile impostare il timeout.
</translation>
    </message>
    <message>
        <source>Could not set trailing silence.
</source>
        <translation>Impossibile impostare il silenzio finale.
</translation>
    </message>
    <message>
        <source>Could not start real-time lipsync with threshold %d and timeout %d.
</source>
        <translation>Impossibile avviare il lip-sync in tempo reale con soglia %d e timeout %d.
</translation>
    </message>
    <message>
        <source>Could not train command %d of group %d.
</source>
        <translation>Impossibile addestrare il comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Could not verify command %d of group %d.
</source>
        <translation>Impossibile verificare il comando %d del gruppo %d.
</translation>
    </message>
    <message>
        <source>Erasing memory...
</source>
        <translation>Cancellazione della memoria...
</translation>
    </message>
    <message>
        <source>Exporting command %d in group %d...<byte value="xd"/>
(Please wait)</source>
        <translation>Esportazione del comando %d nel gruppo %d...<byte value="xd"/>
(Attendere)</translation>
    </message>
    <message>
        <source>Fixing memory...
</source>
        <translation>Riparazione della memoria...
</translation>
    </message>
    <message>
        <source>Importing command %d in group %d...<byte value="xd"/>
(Please wait)</source>
        <translation>Importazione del comando %d nel gruppo %d...<byte value="xd"/>
(Attendere)</translation>
    </message>
    <message>
        <source>Interrupted.
</source>
        <translation>Interrotto.
</translation>
    </message>
    <message>
        <source>Listening...</source>
        <translation>In ascolto...</translation>
    </message>
    <message>
        <source>Memory full.
</source>
        <translation>Memoria piena.
</translation>
    </message>
    <message>
        <source>No reply to real-time lipsync with threshold %d and timeout %d.
</source>
        <translation>Nessuna risposta al lip-sync in tempo reale con soglia %d e timeout %d.
</translation>
    </message>
    <message>
        <source>No reply while playing message %d.
</source>
        <translation>Nessuna risposta durante la riproduzione del messaggio %d.
</translation>
    </message>
    <message>
        <source>No reply while playing sentence %d.
</source>
        <translation>Nessuna risposta durante la riproduzione della frase %d.
</translation>
    </message>
    <message>
        <source>No reply while playing tone %d.
</source>
        <translation>Nessuna risposta durante la riproduzione del tono %d.
</translation>
    </message>
    <message>
        <source>No reply while querying input pin %d.
</source>
        <translation>Nessuna risposta interrogando il pin di ingresso %d.
</translation>
    </message>
    <message>
        <source>No reply while querying output pin %d.
</source>
        <translation>Nessuna risposta interrogando il pin di uscita %d.
</translation>
    </message>
    <message>
        <source>No reply while receiving token with %d bits, rejection %d, timeout %d ms.
</source>
        <translation>Nessuna risposta ricevendo il token a %d bit, rifiuto %d, timeout %d ms.
</translation>
    </message>
    <message>
        <source>No reply while recording message %d with %d bits, timeout %d ms.
</source>
        <translation>Nessuna risposta registrando il messaggio %d a %d bit, timeout %d ms.
</translation>
    </message>
    <message>
        <source>No reply while sending token %d with %d bits, delayed by %d ms.
</source>
        <translation>Nessuna risposta inviando il token %d a %d bit, ritardato di %d ms.
</translation>
    </message>
    <message>
        <source>RSC code/ROM versions don&apos;t match</source>
        <translation>le versioni del codice RSC e della ROM non corrispondono</translation>
    </message>
    <message>
        <source>Read invalid params for sound table.
</source>
        <translation>Letti parametri non validi della tabella suoni.
</translation>
    </message>
    <message>
        <source>Recognition error: %s.
</source>
        <translation>Errore di riconoscimento: %s.
</translation>
    </message>
    <message>
        <source>Recognition failed with error (0x%02X).
</source>
        <translation>Riconoscimento non riuscito con errore (0x%02X).
</translation>
    </message>
    <message>
        <source>Recognition failed. Could not retrieve error code.
</source>
        <translation>Riconoscimento non riuscito. Impossibile ottenere il codice di errore.
</translation>
    </message>
    <message>
        <source>Recognized a command. Could not retrieve which one.
</source>
        <translation>Riconosciuto un comando. Impossibile sapere quale.
</translation>
    </message>
    <message>
        <source>Recognized a word. Could not retrieve which one.
</source>
        <translation>Riconosciuta una parola. Impossibile sapere quale.
</translation>
    </message>
    <message>
        <source>Recognized command %d.
</source>
        <translation>Riconosciuto il comando %d.
</translation>
    </message>
    <message>
        <source>Recognized trigger word.
</source>
        <translation>Riconosciuta la parola di attivazione.
</translation>
    </message>
    <message>
        <source>Recognized word %d.
</source>
        <translation>Riconosciuta la parola %d.
</translation>
    </message>
    <message>
        <source>Recording...</source>
        <translation>Registrazione in corso...</translation>
    </message>
    <message>
        <source>Speak now...</source>
        <translation>Parlare ora...</translation>
    </message>
    <message>
        <source>Timeout expired.
</source>
        <translation>Tempo scaduto.
</translation>
    </message>
    <message>
        <source>Trained command %d is similar to command %d in the same group.
</source>
        <translation>Il comando addestrato %d è simile al comando %d dello stesso gruppo.
</translation>
    </message>
    <message>
        <source>Trained command %d is similar to trigger word.
</source>
        <translation>Il comando addestrato %d è simile alla parola di attivazione.
</translation>
    </message>
    <message>
        <source>Trained command similar to another. Could not retrieve which one.
</source>
        <translation>Il comando addestrato è simile a un altro. Impossibile sapere quale.
</translation>
    </message>
    <message>
        <source>Training ended with error (0x%02X).
</source>
        <translation>Addestramento terminato con errore (0x%02X).
</translation>
    </message>
    <message>
        <source>Training ended with error. Could not retrieve error code.
</source>
        <translation>Addestramento terminato con errore. Impossibile ottenere il codice di errore.
</translation>
    </message>
    <message>
        <source>Training error: %s.
</source>
        <translation>Errore di addestramento: %s.
</translation>
    </message>
    <message>
        <source>Unexpected or invalid data.
</source>
        <translation>Dati inattesi o non validi.
</translation>
    </message>
    <message>
        <source>Unexpected reply (0x%02X) or invalid arguments.
</source>
        <translation>Risposta inattesa (0x%02X) o argomenti non validi.
</translation>
    </message>
    <message>
        <source>Unexpected reply (0x%02X).
</source>
        <translation>Risposta inattesa (0x%02X).
</translation>
    </message>
    <message>
        <source>too long (memory overflow)</source>
        <translation>troppo lungo (memoria esaurita)</translation>
    </message>
    <message>
        <source>too noisy</source>
        <translation>troppo rumore</translation>
    </message>
    <message>
        <source>spoke too soft</source>
        <translation>parlato troppo piano</translation>
    </message>
    <message>
        <source>spoke too loud</source>
        <translation>parlato troppo forte</translation>
    </message>
    <message>
        <source>spoke too soon</source>
        <translation>parlato troppo presto</translation>
    </message>
    <message>
        <source>too many segments/too complex</source>
        <translation>troppi segmenti/troppo complesso</translation>
    </message>
    <message>
        <source>invalid setup</source>
        <translation>configurazione non valida</translation>
    </message>
    <message>
        <source>recognition failed</source>
        <translation>riconoscimento non riuscito</translation>
    </message>
    <message>
        <source>recognition result is inaccurate</source>
        <translation>risultato del riconoscimento impreciso</translation>
    </message>
    <message>
        <source>recognition result is doubtful</source>
        <translation>risultato del riconoscimento dubbio</translation>
    </message>
    <message>
        <source>invalid SD/SV template</source>
        <translation>modello SD/SV non valido</translation>
    </message>
    <message>
        <source>bad pattern durations</source>
        <translation>durate del modello errate</translation>
    </message>
    <message>
        <source>reached limit of available RAM</source>
        <translation>raggiunto il limite della RAM disponibile</translation>
    </message>
    <message>
        <source>ran out of time to process</source>
        <translation>tempo di elaborazione esaurito</translation>
    </message>
    <message>
        <source>net structure incompatibility</source>
        <translation>incompatibilità della struttura della rete</translation>
    </message>
    <message>
        <source>trigger recognized Out of Vocabulary</source>
        <translation>attivazione riconosciuta fuori vocabolario</translation>
    </message>
    <message>
        <source>none of the above</source>
        <translation>nessuno dei precedenti</translation>
    </message>
    <message>
        <source>Could not open the port &quot;%s&quot;.
</source>
        <translation>Impossibile aprire la porta &quot;%s&quot;.
</translation>
    </message>
    <message>
        <source>Could not detect device connected to port &quot;%s&quot;.
</source>
        <translation>Impossibile rilevare un dispositivo collegato alla porta &quot;%s&quot;.
</translation>
    </message>
    <message>
        <source>Could not connect to device at port &quot;%s&quot;.
</source>
        <translation>Impossibile connettersi al dispositivo sulla porta &quot;%s&quot;.
</translation>
    </message>
    <message>
        <source>Error while closing the port &quot;%s&quot;.
</source>
        <translation>Errore durante la chiusura della porta &quot;%s&quot;.
</translation>
    </message>
    <message>
        <source>Detected %s on %s...</source>
        <translation>Rilevato %s su %s...</translation>
    </message>
    <message>
        <source>Connected to %s on %s</source>
        <translation>Connesso a %s su %s</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Disconnesso</translation>
    </message>
    <message>
        <source>A &apos;%s&apos; device has been found, but the &quot;bridge&quot; software is not responding or it is outdated.

Do you want to download the updated &quot;bridge&quot; software to the device?</source>
        <translation>È stato trovato un dispositivo &apos;%s&apos;, ma il software &quot;bridge&quot; non risponde o non è aggiornato.

Trasferire sul dispositivo il software &quot;bridge&quot; aggiornato?</translation>
    </message>
    <message>
        <source>A &apos;%s&apos; device has been found, but the &quot;bridge&quot; software is not responding or it is outdated.

You need to manually download the updated &quot;bridge&quot; software to the device (see instructions).
</source>
        <translation>È stato trovato un dispositivo &apos;%s&apos;, ma il software &quot;bridge&quot; non risponde o non è aggiornato.

È necessario trasferire manualmente sul dispositivo il software &quot;bridge&quot; aggiornato (vedere le istruzioni).
</translation>
    </message>
    <message>
        <source>The internal message memory check has failed.
A recovery attempt will be performed, which may erase all messages.</source>
        <translation>Il controllo della memoria interna dei messaggi non è riuscito.
Verrà tentato un recupero, che potrebbe cancellare tutti i messaggi.</translation>
    </message>
    <message>
        <source>Message recovery failed!</source>
        <translation>Recupero dei messaggi non riuscito!</translation>
    </message>
    <message>
        <source>Cannot import commands while the module is busy!</source>
        <translation>Impossibile importare comandi mentre il modulo è occupato!</translation>
    </message>
    <message>
        <source>Cannot open the specified file!</source>
        <translation>Impossibile aprire il file indicato!</translation>
    </message>
    <message>
        <source>Invalid command file format or empty file!</source>
        <translation>Formato del file di comandi non valido o file vuoto!</translation>
    </message>
    <message>
        <source>No more room for commands in group %d.

Import may be incomplete!</source>
        <translation>Spazio esaurito per i comandi nel gruppo %d.

L&apos;importazione potrebbe essere incompleta!</translation>
    </message>
    <message>
        <source>Failed to reduce command group %d.

Import may be incomplete!</source>
        <translation>Impossibile ridurre il gruppo di comandi %d.

L&apos;importazione potrebbe essere incompleta!</translation>
    </message>
    <message>
        <source>Failed to resize command group %d.

Import may be incomplete!</source>
        <translation>Impossibile ridimensionare il gruppo di comandi %d.

L&apos;importazione potrebbe essere incompleta!</translation>
    </message>
    <message>
        <source>Failed to import command data.

Import may be incomplete!</source>
        <translation>Impossibile importare i dati dei comandi.

L&apos;importazione potrebbe essere incompleta!</translation>
    </message>
    <message>
        <source>The export stopped before its end: &quot;%s&quot; was left as it was.
The commands exported up to the failure are in &quot;%s&quot;.</source>
        <translation>L&apos;esportazione si è interrotta prima della fine: &quot;%s&quot; è rimasto invariato.
I comandi esportati fino all&apos;errore si trovano in &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>Output Low</source>
        <translation>Uscita bassa</translation>
    </message>
    <message>
        <source>Output High</source>
        <translation>Uscita alta</translation>
    </message>
    <message>
        <source>Input Hi-Z</source>
        <translation>Ingresso alta impedenza</translation>
    </message>
    <message>
        <source>Input Strong PU</source>
        <translation>Ingresso pull-up forte</translation>
    </message>
    <message>
        <source>Input Weak PU</source>
        <translation>Ingresso pull-up debole</translation>
    </message>
    <message>
        <source>Empty Slot</source>
        <translation>Posizione vuota</translation>
    </message>
    <message>
        <source>Message Error</source>
        <translation>Errore messaggio</translation>
    </message>
    <message>
        <source>Recorded Message</source>
        <translation>Messaggio registrato</translation>
    </message>
    <message>
        <source>No code generation template is available!</source>
        <translation>Nessun modello per la generazione del codice disponibile!</translation>
    </message>
    <message>
        <source>No code generation template selected!</source>
        <translation>Nessun modello per la generazione del codice selezionato!</translation>
    </message>
    <message>
        <source>Could not generate code: %s.
</source>
        <translation>Impossibile generare il codice: %s.
</translation>
    </message>
    <message>
        <source>the template&apos;s loops do not end</source>
        <translation>i cicli del modello non terminano</translation>
    </message>
    <message>
        <source>the generated code grows without end</source>
        <translation>il codice generato cresce senza fine</translation>
    </message>
    <message>
        <source>the directive pattern is too long</source>
        <translation>lo schema della direttiva è troppo lungo</translation>
    </message>
    <message>
        <source>Preparing custom data</source>
        <translation>Preparazione dei dati personalizzati</translation>
    </message>
    <message>
        <source>List the project files to use...</source>
        <translation>Elencare i file di progetto da usare...</translation>
    </message>
    <message>
        <source>Updating firmware</source>
        <translation>Aggiornamento del firmware</translation>
    </message>
    <message>
        <source>Set transfer options and download...</source>
        <translation>Impostare le opzioni e trasferire...</translation>
    </message>
    <message>
        <source>Update Custom Data</source>
        <translation>Aggiorna dati personalizzati</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Aggiorna firmware</translation>
    </message>
    <message>
        <source>Processing project &quot;%s&quot;...</source>
        <translation>Elaborazione del progetto &quot;%s&quot;...</translation>
    </message>
    <message>
        <source>Building custom data ...</source>
        <translation>Creazione dei dati personalizzati ...</translation>
    </message>
    <message>
        <source>Running sound table builder...</source>
        <translation>Creazione della tabella suoni in corso...</translation>
    </message>
    <message>
        <source>Running single grammar builder...</source>
        <translation>Creazione della grammatica singola in corso...</translation>
    </message>
    <message>
        <source>Running combined grammar builder...</source>
        <translation>Creazione della grammatica combinata in corso...</translation>
    </message>
    <message>
        <source>Could not find the project file.</source>
        <translation>Impossibile trovare il file di progetto.</translation>
    </message>
    <message>
        <source>Could not find sound table data. Please build your project.</source>
        <translation>Impossibile trovare i dati della tabella suoni. Compilare il progetto.</translation>
    </message>
    <message>
        <source>Project file has changed after build.</source>
        <translation>Il file di progetto è cambiato dopo la compilazione.</translation>
    </message>
    <message>
        <source>Could not find a trigger grammar.</source>
        <translation>Impossibile trovare una grammatica di attivazione.</translation>
    </message>
    <message>
        <source>Could not find a command grammar.</source>
        <translation>Impossibile trovare una grammatica dei comandi.</translation>
    </message>
    <message>
        <source>Could not find any grammar data. Please build your project.</source>
        <translation>Impossibile trovare dati di grammatica. Compilare il progetto.</translation>
    </message>
    <message>
        <source>Could not find an acoustic model. Please build your project.</source>
        <translation>Impossibile trovare un modello acustico. Compilare il progetto.</translation>
    </message>
    <message>
        <source>Could not find a combined acoustic model. Please build your project.</source>
        <translation>Impossibile trovare un modello acustico combinato. Compilare il progetto.</translation>
    </message>
    <message>
        <source>Could not open the project file.</source>
        <translation>Impossibile aprire il file di progetto.</translation>
    </message>
    <message>
        <source>Could not run sound table builder.</source>
        <translation>Impossibile avviare la creazione della tabella suoni.</translation>
    </message>
    <message>
        <source>Custom data builder failed or not found.</source>
        <translation>Creazione dei dati personalizzati non riuscita o programma non trovato.</translation>
    </message>
    <message>
        <source>Custom data build failed, no output file.</source>
        <translation>Creazione dei dati personalizzati non riuscita, nessun file prodotto.</translation>
    </message>
    <message>
        <source>Could not open processed user data.</source>
        <translation>Impossibile aprire i dati utente elaborati.</translation>
    </message>
    <message>
        <source>Custom data built successfully.</source>
        <translation>Dati personalizzati creati correttamente.</translation>
    </message>
    <message>
        <source>

Do you want to continue anyway?</source>
        <translation>

Continuare comunque?</translation>
    </message>
    <message>
        <source>Build failed, see status text on the top for a possible reason.
</source>
        <translation>Creazione non riuscita, vedere il testo di stato in alto per una possibile causa.
</translation>
    </message>
    <message>
        <source>
The following system error occurred: 0x%X
</source>
        <translation>
Si è verificato il seguente errore di sistema: 0x%X
</translation>
    </message>
    <message>
        <source>
The following system error occurred:
</source>
        <translation>
Si è verificato il seguente errore di sistema:
</translation>
    </message>
    <message>
        <source>
The last process return code was: %d</source>
        <translation>
L&apos;ultimo codice di uscita del processo è stato: %d</translation>
    </message>
    <message>
        <source>Could not export to the specified file.
</source>
        <translation>Impossibile esportare nel file indicato.
</translation>
    </message>
    <message>
        <source>Downloading firmware to &quot;%s&quot;...</source>
        <translation>Trasferimento del firmware su &quot;%s&quot;...</translation>
    </message>
    <message>
        <source>Downloading custom data to &quot;%s&quot;...</source>
        <translation>Trasferimento dei dati personalizzati su &quot;%s&quot;...</translation>
    </message>
    <message>
        <source>Connection...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Firmware downloaded successfully.</source>
        <translation>Firmware trasferito correttamente.</translation>
    </message>
    <message>
        <source>Custom data downloaded successfully.</source>
        <translation>Dati personalizzati trasferiti correttamente.</translation>
    </message>
    <message>
        <source>Download failed, see status text on the top for a possible reason.
</source>
        <translation>Trasferimento non riuscito, vedere il testo di stato in alto per una possibile causa.
</translation>
    </message>
    <message>
        <source>
You may check connection and settings and try again.</source>
        <translation>
Controllare connessione e impostazioni e riprovare.</translation>
    </message>
    <message>
        <source>Operation has been canceled.</source>
        <translation>Operazione annullata.</translation>
    </message>
    <message>
        <source>Could not open firmware file.</source>
        <translation>Impossibile aprire il file del firmware.</translation>
    </message>
    <message>
        <source>Invalid signature in update file.</source>
        <translation>Firma non valida nel file di aggiornamento.</translation>
    </message>
    <message>
        <source>Invalid format in firmware file.</source>
        <translation>Formato non valido nel file del firmware.</translation>
    </message>
    <message>
        <source>Checksum verification failed.</source>
        <translation>Verifica del checksum non riuscita.</translation>
    </message>
    <message>
        <source>All Supported Files (*.qxp;*.amc;*.rsc)</source>
        <translation>Tutti i file supportati (*.qxp;*.amc;*.rsc)</translation>
    </message>
    <message>
        <source>All Supported Files (*.amc;*.rsc)</source>
        <translation>Tutti i file supportati (*.amc;*.rsc)</translation>
    </message>
    <message>
        <source>QuickSynthesis Project (*.qxp)</source>
        <translation>Progetto QuickSynthesis (*.qxp)</translation>
    </message>
    <message>
        <source>Acoustic Model Combiner Project (*.amc)</source>
        <translation>Progetto Acoustic Model Combiner (*.amc)</translation>
    </message>
    <message>
        <source>QuickT2SI Project (*.rsc)</source>
        <translation>Progetto QuickT2SI (*.rsc)</translation>
    </message>
    <message>
        <source>Arduino or C/C++ Header (*.h)</source>
        <translation>Header Arduino o C/C++ (*.h)</translation>
    </message>
    <message>
        <source>Orvani Firmware (*.ORNFW)</source>
        <translation>Firmware Orvani (*.ORNFW)</translation>
    </message>
    <message>
        <source>The operation completed successfully.</source>
        <translation>Operazione completata.</translation>
    </message>
    <message>
        <source>Incorrect function.</source>
        <translation>Funzione non corretta.</translation>
    </message>
    <message>
        <source>The system cannot find the file specified.</source>
        <translation>Impossibile trovare il file specificato.</translation>
    </message>
    <message>
        <source>The system cannot find the path specified.</source>
        <translation>Impossibile trovare il percorso specificato.</translation>
    </message>
    <message>
        <source>Access is denied.</source>
        <translation>Accesso negato.</translation>
    </message>
    <message>
        <source>The handle is invalid.</source>
        <translation>Handle non valido.</translation>
    </message>
    <message>
        <source>Not enough memory resources are available to process this command.</source>
        <translation>Memoria insufficiente per elaborare il comando.</translation>
    </message>
    <message>
        <source>The request is not supported.</source>
        <translation>Richiesta non supportata.</translation>
    </message>
    <message>
        <source>The device is not ready.</source>
        <translation>Il dispositivo non è pronto.</translation>
    </message>
    <message>
        <source>The device does not recognize the command.</source>
        <translation>Il dispositivo non riconosce il comando.</translation>
    </message>
    <message>
        <source>Data error (cyclic redundancy check).</source>
        <translation>Errore nei dati (controllo ciclico di ridondanza).</translation>
    </message>
    <message>
        <source>The program issued a command but the command length is incorrect.</source>
        <translation>Il programma ha inviato un comando di lunghezza errata.</translation>
    </message>
    <message>
        <source>The system cannot write to the specified device.</source>
        <translation>Impossibile scrivere sul dispositivo specificato.</translation>
    </message>
    <message>
        <source>The system cannot read from the specified device.</source>
        <translation>Impossibile leggere dal dispositivo specificato.</translation>
    </message>
    <message>
        <source>A device attached to the system is not functioning.</source>
        <translation>Un dispositivo collegato al sistema non funziona.</translation>
    </message>
    <message>
        <source>The process cannot access the file because it is being used by another process.</source>
        <translation>Il processo non può accedere al file perché è in uso da parte di un altro processo.</translation>
    </message>
    <message>
        <source>Reached the end of the file.</source>
        <translation>Raggiunta la fine del file.</translation>
    </message>
    <message>
        <source>The file exists.</source>
        <translation>Il file esiste.</translation>
    </message>
    <message>
        <source>The parameter is incorrect.</source>
        <translation>Parametro non corretto.</translation>
    </message>
    <message>
        <source>The pipe has been ended.</source>
        <translation>La pipe è stata chiusa.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk.</source>
        <translation>Spazio su disco insufficiente.</translation>
    </message>
    <message>
        <source>The data area passed to a system call is too small.</source>
        <translation>L&apos;area dati passata a una chiamata di sistema è troppo piccola.</translation>
    </message>
    <message>
        <source>The filename, directory name, or volume label syntax is incorrect.</source>
        <translation>La sintassi del nome del file, della directory o del volume non è corretta.</translation>
    </message>
    <message>
        <source>The requested resource is in use.</source>
        <translation>La risorsa richiesta è in uso.</translation>
    </message>
    <message>
        <source>Cannot create a file when that file already exists.</source>
        <translation>Impossibile creare un file già esistente.</translation>
    </message>
    <message>
        <source>The wait operation timed out.</source>
        <translation>Timeout dell&apos;operazione di attesa.</translation>
    </message>
    <message>
        <source>No more data is available.</source>
        <translation>Non sono disponibili altri dati.</translation>
    </message>
    <message>
        <source>The I/O operation has been aborted because of either a thread exit or an application request.</source>
        <translation>L&apos;operazione di I/O è stata interrotta per l&apos;uscita di un thread o per una richiesta dell&apos;applicazione.</translation>
    </message>
    <message>
        <source>Overlapped I/O operation is in progress.</source>
        <translation>Operazione di I/O sovrapposta in corso.</translation>
    </message>
    <message>
        <source>Cannot complete this function.</source>
        <translation>Impossibile completare la funzione.</translation>
    </message>
    <message>
        <source>The specified program requires a newer version of Windows.</source>
        <translation>Il programma specificato richiede una versione più recente di Windows.</translation>
    </message>
    <message>
        <source>The device is not connected.</source>
        <translation>Il dispositivo non è collegato.</translation>
    </message>
    <message>
        <source>The operation was canceled by the user.</source>
        <translation>Operazione annullata dall&apos;utente.</translation>
    </message>
    <message>
        <source>An attempt was made to perform an initialization operation when initialization has already been completed.</source>
        <translation>Tentativo di eseguire un&apos;inizializzazione già completata.</translation>
    </message>
    <message>
        <source>This operation returned because the timeout period expired.</source>
        <translation>L&apos;operazione è terminata perché il tempo limite è scaduto.</translation>
    </message>
    <message>
        <source>Unknown error %u (0x%08X).</source>
        <translation>Errore sconosciuto %u (0x%08X).</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sì</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>desk::CAboutDlg</name>
    <message>
        <source>Version %1.%2.%3 (Build %4)</source>
        <translation>Versione %1.%2.%3 (build %4)</translation>
    </message>
    <message>
        <source>About Orvani Desk</source>
        <translation>Informazioni su Orvani Desk</translation>
    </message>
    <message>
        <source>Orvani Desk</source>
        <translation>Orvani Desk</translation>
    </message>
    <message>
        <source>Configuration program for the Orvani speech-recognition module</source>
        <translation>Programma di configurazione per il modulo di riconoscimento vocale Orvani</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>desk::CLipsyncDlg</name>
    <message>
        <source>Lip-Sync</source>
        <translation>Lip-sync</translation>
    </message>
    <message>
        <source>Orvani Lip-Sync Test</source>
        <translation>Prova lip-sync Orvani</translation>
    </message>
    <message>
        <source>Show a virtual mouth synchronized to speech</source>
        <translation>Mostra una bocca virtuale sincronizzata con il parlato</translation>
    </message>
    <message>
        <source>T&amp;hreshold:</source>
        <translation>&amp;Soglia:</translation>
    </message>
    <message>
        <source>T&amp;imeout (s):</source>
        <translation>&amp;Timeout (s):</translation>
    </message>
    <message>
        <source>(range 0-1023, default 270)</source>
        <translation>(intervallo 0-1023, predefinito 270)</translation>
    </message>
    <message>
        <source>(time 1-255, 0=infinite)</source>
        <translation>(tempo 1-255, 0=infinito)</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Avvia</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>&amp;Ferma</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>desk::CMainFrame</name>
    <message>
        <source>Toolbar</source>
        <translation>Barra degli strumenti</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>Group List</source>
        <translation>Elenco gruppi</translation>
    </message>
    <message>
        <source>Command List</source>
        <translation>Elenco comandi</translation>
    </message>
    <message>
        <source>%1 Command List</source>
        <translation>Elenco comandi: %1</translation>
    </message>
    <message>
        <source>Sentence List</source>
        <translation>Elenco frasi</translation>
    </message>
    <message>
        <source>Message List</source>
        <translation>Elenco messaggi</translation>
    </message>
    <message>
        <source>Group %1 Command List</source>
        <translation>Elenco comandi del gruppo %1</translation>
    </message>
    <message>
        <source>Wordset %1 Command List</source>
        <translation>Elenco comandi del set di parole %1</translation>
    </message>
    <message>
        <source>Command Files (*.vrcmd)</source>
        <translation>File di comandi (*.vrcmd)</translation>
    </message>
    <message>
        <source>Recording...<byte value="xd"/>
(Press again to stop)</source>
        <translation>Registrazione in corso...<byte value="xd"/>
(Premere di nuovo per fermare)</translation>
    </message>
    <message>
        <source>This operation will remove the selected command.

Are you sure you want to proceed?</source>
        <translation>Questa operazione rimuoverà il comando selezionato.

Procedere davvero?</translation>
    </message>
    <message>
        <source>This operation will erase training data for the selected command.

Are you sure you want to proceed?</source>
        <translation>Questa operazione cancellerà i dati di addestramento del comando selezionato.

Procedere davvero?</translation>
    </message>
    <message>
        <source>This operation will erase the selected message.

Are you sure you want to proceed?</source>
        <translation>Questa operazione cancellerà il messaggio selezionato.

Procedere davvero?</translation>
    </message>
    <message>
        <source>This operation will delete all commands and groups you have defined.

Are you sure you want to proceed?</source>
        <translation>Questa operazione eliminerà tutti i comandi e i gruppi definiti.

Procedere davvero?</translation>
    </message>
    <message>
        <source>This operation will delete all messages you have recorded.

Are you sure you want to proceed?</source>
        <translation>Questa operazione eliminerà tutti i messaggi registrati.

Procedere davvero?</translation>
    </message>
    <message>
        <source>This operation will delete all defined commands and recorded messages.

Are you sure you want to proceed?</source>
        <translation>Questa operazione eliminerà tutti i comandi definiti e i messaggi registrati.

Procedere davvero?</translation>
    </message>
    <message>
        <source>Reset completed successfully.</source>
        <translation>Azzeramento completato.</translation>
    </message>
</context>
<context>
    <name>desk::CParamsDlg</name>
    <message>
        <source>Recognition Settings</source>
        <translation>Impostazioni di riconoscimento</translation>
    </message>
    <message>
        <source>Orvani Recognition Settings</source>
        <translation>Impostazioni di riconoscimento Orvani</translation>
    </message>
    <message>
        <source>Control parameters affecting recognition and training</source>
        <translation>Regola i parametri che influiscono su riconoscimento e addestramento</translation>
    </message>
    <message>
        <source>Recognition</source>
        <translation>Riconoscimento</translation>
    </message>
    <message>
        <source>Strictness &amp;level:</source>
        <translation>&amp;Livello di rigore:</translation>
    </message>
    <message>
        <source>Con&amp;fidence threshold:</source>
        <translation>Soglia di &amp;confidenza:</translation>
    </message>
    <message>
        <source>&amp;Trailing silence:</source>
        <translation>Silenzio &amp;finale:</translation>
    </message>
    <message>
        <source>Microphone distance</source>
        <translation>Distanza del microfono</translation>
    </message>
    <message>
        <source>&amp;Headset</source>
        <translation>Cuff&amp;ia</translation>
    </message>
    <message>
        <source>&amp;Arm&apos;s length</source>
        <translation>A &amp;distanza di braccio</translation>
    </message>
    <message>
        <source>Fa&amp;r</source>
        <translation>Lonta&amp;no</translation>
    </message>
    <message>
        <source>Fast speaker-&amp;dependent recognition</source>
        <translation>Riconoscimento &amp;rapido dipendente dal parlatore</translation>
    </message>
    <message>
        <source>A&amp;pply</source>
        <translation>A&amp;pplica</translation>
    </message>
    <message>
        <source>Sa&amp;ve</source>
        <translation>Sal&amp;va</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>desk::CPinControlDlg</name>
    <message>
        <source>Output Low</source>
        <translation>Uscita bassa</translation>
    </message>
    <message>
        <source>Output High</source>
        <translation>Uscita alta</translation>
    </message>
    <message>
        <source>Input Hi-Z</source>
        <translation>Ingresso alta impedenza</translation>
    </message>
    <message>
        <source>Input Strong PU</source>
        <translation>Ingresso pull-up forte</translation>
    </message>
    <message>
        <source>Input Weak PU</source>
        <translation>Ingresso pull-up debole</translation>
    </message>
    <message>
        <source>Pin Control</source>
        <translation>Controllo pin</translation>
    </message>
    <message>
        <source>Orvani I/O Pin Control</source>
        <translation>Controllo pin I/O Orvani</translation>
    </message>
    <message>
        <source>Setup pin configuration and show pin current status</source>
        <translation>Configura i pin e mostra il loro stato attuale</translation>
    </message>
    <message>
        <source>IO%1</source>
        <translation>IO%1</translation>
    </message>
    <message>
        <source>Tip: Click on one of the input configurations to refresh pin status</source>
        <translation>Suggerimento: fare clic su una delle configurazioni di ingresso per aggiornare lo stato del pin</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Pin IO%1 - Value: %2</source>
        <translation>Pin IO%1 - Valore: %2</translation>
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
        <translation>Prova Orvani ZodorIda™</translation>
    </message>
    <message>
        <source>Send or receive a special sound token</source>
        <translation>Invia o riceve uno speciale token sonoro</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>Short (&amp;4-bits)</source>
        <translation>Corto (&amp;4 bit)</translation>
    </message>
    <message>
        <source>Long (&amp;8-bits)</source>
        <translation>Lungo (&amp;8 bit)</translation>
    </message>
    <message>
        <source>&amp;Index:</source>
        <translation>&amp;Indice:</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>In&amp;via</translation>
    </message>
    <message>
        <source>&amp;Listen</source>
        <translation>&amp;Ascolta</translation>
    </message>
    <message>
        <source>&amp;Delay:</source>
        <translation>&amp;Ritardo:</translation>
    </message>
    <message>
        <source>&amp;Timeout:</source>
        <translation>&amp;Timeout:</translation>
    </message>
    <message>
        <source>&amp;Rejection:</source>
        <translation>Ri&amp;fiuto:</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>Ri&amp;produci</translation>
    </message>
    <message>
        <source>&amp;Generate ...</source>
        <translation>&amp;Genera ...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>Fer&amp;ma</translation>
    </message>
    <message>
        <source>Continuos listening...</source>
        <translation>Ascolto continuo...</translation>
    </message>
    <message>
        <source>Received Token %1. Now listening...</source>
        <translation>Ricevuto il token %1. Ancora in ascolto...</translation>
    </message>
    <message>
        <source>Received Token %1</source>
        <translation>Ricevuto il token %1</translation>
    </message>
    <message>
        <source>The generated files will be saved in the folder:<byte value="xd"/>
    &quot;%1&quot;<byte value="xd"/>
with file names in the range:<byte value="xd"/>
    &quot;%2_000.wav&quot;    to    &quot;%3_%4.wav&quot;<byte value="xd"/>
<byte value="xd"/>
Do you want to proceed?</source>
        <translation>I file generati verranno salvati nella cartella:<byte value="xd"/>
    &quot;%1&quot;<byte value="xd"/>
con nomi di file nell&apos;intervallo:<byte value="xd"/>
    &quot;%2_000.wav&quot;    -    &quot;%3_%4.wav&quot;<byte value="xd"/>
<byte value="xd"/>
Procedere?</translation>
    </message>
    <message>
        <source>Could not run the sound token generator.
</source>
        <translation>Impossibile avviare il generatore di token sonori.
</translation>
    </message>
    <message>
        <source>Token will be mixed with the next sound played,<byte value="xd"/>
delayed by the specified time.<byte value="xd"/>
<byte value="xd"/>
Make sure the sound has been compressed at 9.3kHz!</source>
        <translation>Il token verrà mixato con il prossimo suono riprodotto,<byte value="xd"/>
ritardato del tempo indicato.<byte value="xd"/>
<byte value="xd"/>
Assicurarsi che il suono sia stato compresso a 9,3 kHz!</translation>
    </message>
</context>
<context>
    <name>desk::CSoundTableDlg</name>
    <message>
        <source>Project</source>
        <translation>Progetto</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>&amp;Import ...</source>
        <translation>&amp;Importa ...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Rimuovi</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Sp&amp;osta su</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Spos&amp;ta giù</translation>
    </message>
    <message>
        <source>&amp;Open Externally</source>
        <translation>Apri est&amp;ernamente</translation>
    </message>
    <message>
        <source>Re&amp;fresh</source>
        <translation>A&amp;ggiorna</translation>
    </message>
    <message>
        <source>Old For&amp;mat (Orvani 2.0)</source>
        <translation>For&amp;mato precedente (Orvani 2.0)</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Indice</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etichetta</translation>
    </message>
    <message>
        <source>&amp;Export as header ...</source>
        <translation>Esporta come &amp;header ...</translation>
    </message>
    <message>
        <source>&amp;Slow Transfer</source>
        <translation>Trasferimento &amp;lento</translation>
    </message>
    <message>
        <source>Do&amp;wnload</source>
        <translation>Tras&amp;ferisci</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
</context>
<context>
    <name>desk::CToneDlg</name>
    <message>
        <source>Dial Phone Number</source>
        <translation>Componi numero di telefono</translation>
    </message>
    <message>
        <source>Orvani DTMF Dialer</source>
        <translation>Compositore DTMF Orvani</translation>
    </message>
    <message>
        <source>Enter a phone number to dial or use the keypad</source>
        <translation>Inserire un numero da comporre o usare il tastierino</translation>
    </message>
    <message>
        <source>Tone &amp;duration (ms):</source>
        <translation>&amp;Durata del tono (ms):</translation>
    </message>
    <message>
        <source>Phone &amp;number:</source>
        <translation>&amp;Numero di telefono:</translation>
    </message>
    <message>
        <source>C&amp;ompose</source>
        <translation>C&amp;omponi</translation>
    </message>
    <message>
        <source>Dial &amp;Tone</source>
        <translation>&amp;Tono di linea</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>desk::CTrainingDlg</name>
    <message>
        <source>Command Training</source>
        <translation>Addestramento comando</translation>
    </message>
    <message>
        <source>Command %2 of Group %1</source>
        <translation>Comando %2 del gruppo %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - Phase %2/%3</source>
        <translation>&quot;%1&quot; - Fase %2/%3</translation>
    </message>
    <message>
        <source>Press the &quot;Phase %2&quot; button and say the word corresponding to the command &quot;%1&quot; within 5 seconds.</source>
        <translation>Premere il pulsante &quot;Fase %2&quot; e pronunciare entro 5 secondi la parola corrispondente al comando &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Phase %1</source>
        <translation>Fase %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Trained command is similar to existing command %1.

Keep current training anyway?</source>
        <translation>Il comando addestrato è simile al comando esistente %1.

Mantenere comunque l&apos;addestramento attuale?</translation>
    </message>
</context>
<context>
    <name>desk::CVoiceCommandView</name>
    <message>
        <source>Index</source>
        <translation>Indice</translation>
    </message>
    <message>
        <source>Message Status</source>
        <translation>Stato del messaggio</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bit</translation>
    </message>
    <message>
        <source>Length (Bytes)</source>
        <translation>Lunghezza (byte)</translation>
    </message>
    <message>
        <source>Time (min:sec)</source>
        <translation>Durata (min:s)</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etichetta</translation>
    </message>
    <message>
        <source>Trained</source>
        <translation>Addestrato</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Conflitto</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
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
        <translation>n/d</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Indice</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandi</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Attivazione</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message>
        <source>SoundTable</source>
        <translation>Tabella suoni</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messaggi</translation>
    </message>
    <message>
        <source>Wordset</source>
        <translation>Set di parole</translation>
    </message>
    <message>
        <source>Grammar</source>
        <translation>Grammatica</translation>
    </message>
</context>
</TS>
