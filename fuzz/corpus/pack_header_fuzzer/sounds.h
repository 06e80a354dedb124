/* Declares the external table SNDTBL_Demo and numbers two sounds, 1 and 2. */
extern far cdata SNDTBL_Demo;
#define SND_Hello 1
#define SND_Bye 2
