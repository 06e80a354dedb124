a.tpl|ino|A (*.ino)^*.ino^B^|' @%c%1c
'   @G+ body %2
'@Lx
%%L 
