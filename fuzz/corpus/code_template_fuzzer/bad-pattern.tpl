b.tpl|bs2||%d%c%c
//@L not a directive here
