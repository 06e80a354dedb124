top
//@G>%0
//@G+group %2!d! has %3!d!
//@C>%0
//@C+  %5!d! %4
//@C^%0
//@G^end %2
bottom
