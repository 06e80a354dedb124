'==============================================================================
' OrvaniBridge-MRC3024.bas
' Bridge program for the Orvani speech module on a RoboNova MR-C3024 controller.
'
' The module is wired to the controller's ETX/ERX serial port (9600 baud).
' Orvani Desk on the PC cannot reach that port; it reads and writes one byte
' of the controller's RAM instead, the mailbox at address &H140 (320), and
' this program relays between the mailbox and the module:
'
'   PC writes      meaning                              this program answers
'   2              start of a command (or of control)   1 when taken
'   a character    command or argument for the module   1 once it was sent on
'   3              end of the command, or: fetch the    the module's next byte
'                  next argument (a space is sent)      (3 stays while none came)
'   0              control ends                         -
'
' The program sees a new value from the PC by comparing the mailbox with the
' last value it saw or wrote itself; the PC only writes when it is its turn
' (after a 1 or after a reply), so the two never write at the same time.
'
' Output 52 is the "prompt" light: Orvani Desk switches it on (0) while it
' asks the user to speak and off (1) afterwards; it starts off here.
'
' Orvani Desk recognises this program by the text "$Drumo.1" in the first
' eight bytes of the program memory. It writes them into the program header
' itself when it downloads the compiled program (see README-MRC3024.txt).
' Byte 20 of the program memory is where Orvani Desk keeps the module's
' recognition language.
'==============================================================================

CONST MAILBOX = 320          ' RAM address &H140
CONST MB_IDLE = 0
CONST MB_TAKEN = 1
CONST MB_START = 2
CONST MB_PULL = 3
CONST PULL_CHAR = 32         ' a space asks the module for its next argument
CONST PROMPT_OUT = 52
CONST PROMPT_OFF = 1

' What the bridge is doing.
CONST ST_IDLE = 0            ' not in control: the mailbox is ignored
CONST ST_COMMAND = 1         ' passing a command's characters to the module
CONST ST_WAITING = 2         ' waiting for the module's next byte
CONST ST_REPLIED = 3         ' the module's byte is in the mailbox

DIM V AS BYTE                ' the mailbox as read now
DIM LASTV AS BYTE            ' the mailbox as last seen or written here
DIM R AS BYTE                ' a byte from the module
DIM STATE AS BYTE

    OUT PROMPT_OUT, PROMPT_OFF
    STATE = ST_IDLE
    POKE MAILBOX, MB_IDLE
    LASTV = MB_IDLE

MAIN:
    IF STATE = ST_WAITING THEN GOSUB FROM_MODULE
    V = PEEK(MAILBOX)
    IF V = LASTV THEN GOTO MAIN  ' nothing new from the PC
    LASTV = V
    IF V = MB_IDLE THEN GOTO LEAVE_CONTROL
    IF V = MB_TAKEN THEN GOTO MAIN
    IF V = MB_START THEN GOTO START_COMMAND
    IF V = MB_PULL THEN GOTO END_OR_PULL
    ' Any other value is a character for the module.
    IF STATE <> ST_COMMAND THEN GOTO MAIN
    ETX 9600, V
    GOTO TAKEN

START_COMMAND:
    ' Whatever the module said before belongs to no command of the PC.
    GOSUB DRAIN
    STATE = ST_COMMAND
    GOTO TAKEN

END_OR_PULL:
    ' After a reply, 3 fetches the next argument; after a command, it only
    ' ends it. Either way the mailbox keeps the 3 until the module answers.
    IF STATE = ST_REPLIED THEN ETX 9600, PULL_CHAR
    IF STATE = ST_COMMAND THEN STATE = ST_WAITING
    IF STATE = ST_REPLIED THEN STATE = ST_WAITING
    GOTO MAIN

LEAVE_CONTROL:
    STATE = ST_IDLE
    GOTO MAIN

TAKEN:
    POKE MAILBOX, MB_TAKEN
    LASTV = MB_TAKEN
    GOTO MAIN

'------------------------------------------------------------------------------
' One byte from the module, if one came, into the mailbox.
FROM_MODULE:
    ERX 9600, R, NOTHING_YET
    POKE MAILBOX, R
    LASTV = R
    STATE = ST_REPLIED
NOTHING_YET:
    RETURN

' Empties the receive buffer of the module's port.
DRAIN:
    ERX 9600, R, DRAINED
    GOTO DRAIN
DRAINED:
    RETURN

END
