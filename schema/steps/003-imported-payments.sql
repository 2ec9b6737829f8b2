/* Payments an earlier program imported look like payments typed by hand: their rows carry
   no source. That program treated every payment received (COST above zero) of a year it
   imported as its own and deleted them all before importing the year again. The upgrade
   tool names the source the association imported from (virda-dbupgrade --imported-source)
   in the transaction's context variable VIRDA_IMPORTED_SOURCE; those payments then carry
   it, and the next import of a year replaces them as the old one did. Without the variable
   (an empty database, or "--imported-source none") every payment stays typed by hand. */

update PAY set SOURCE = rdb$get_context('USER_TRANSACTION', 'VIRDA_IMPORTED_SOURCE')
where COST > 0 and SOURCE is null
    and rdb$get_context('USER_TRANSACTION', 'VIRDA_IMPORTED_SOURCE') is not null;
