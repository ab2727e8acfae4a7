# The bench signatures of today's searches: the tests check them, and the
# tool records them in every study it writes, so that a study tells which
# behaviour of the search made it.  A change of the search's behaviour
# changes them here, and the commit says why.
set(TAVREND_SIGNATURE_CLASSIC 779455768)
set(TAVREND_SIGNATURE_STRONG 1007925680)
set(TAVREND_SIGNATURE_AUTO 3938481687)
