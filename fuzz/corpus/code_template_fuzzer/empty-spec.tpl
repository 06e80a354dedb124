|||
//@L empty fields
