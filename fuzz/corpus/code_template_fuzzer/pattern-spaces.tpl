a.tpl|ino|A^|	x %% @%c%1c
	x% @G+body %2
 x %  @C+ %4
