/* Roles of the association's staff and what each may do. The server enforces these rights;
   the program hides no data behind its menus. A login connects with one of the roles (the
   role of the connection settings or the login dialog); scripts/add-user.sh creates logins.

   VIRDA_READER      reads every register, prints reports; changes nothing
   VIRDA_STAFF       keeps the registers: firms, their people and telephones, protocols and
                     decisions, dictionaries, report templates
   VIRDA_BOOKKEEPER  all VIRDA_STAFF does, and the firms' accounts: bills (ADD_BILLS), payments,
                     imports and the unmatched payments
   VIRDA_INSPECTOR   reads every register and keeps orders, inspections and their findings

   Everyone reads the report list and the plug-in list, so the program starts for every login.
   Nobody is granted to change or delete the change log. */

create role VIRDA_READER;
create role VIRDA_STAFF;
create role VIRDA_BOOKKEEPER;
create role VIRDA_INSPECTOR;

grant select on IBE$REPORTS to public;
grant select on interface to public;

/* every role reads every register table and the change log */
grant select on OPF to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on SUBJECT to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on POST to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on insurer to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on PAY_KIND to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on pkind to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on DECISION to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on checkkind to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on np to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on business_field to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on chv to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on FIRM to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on PERSON to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on PHONE to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on PAY to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on PAY_UNMATCHED to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on PROTOCOL to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on P_I to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on ORD to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on FIRMCHECK to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on CHECKNP to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant select on CHANGE_LOG to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;

/* the registers */
grant insert, update, delete on FIRM to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on PERSON to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on PHONE to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on PROTOCOL to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on P_I to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on IBE$REPORTS to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on OPF to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on SUBJECT to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on POST to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on insurer to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on PAY_KIND to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on pkind to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on DECISION to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on checkkind to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on np to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on business_field to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant insert, update, delete on chv to VIRDA_STAFF, VIRDA_BOOKKEEPER;

/* the accounts */
grant insert, update, delete on PAY to VIRDA_BOOKKEEPER;
grant insert, update, delete on PAY_UNMATCHED to VIRDA_BOOKKEEPER;

/* orders and inspections */
grant insert, update, delete on ORD to VIRDA_INSPECTOR;
grant insert, update, delete on FIRMCHECK to VIRDA_INSPECTOR;
grant insert, update, delete on CHECKNP to VIRDA_INSPECTOR;


grant execute on procedure member to VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR;
grant execute on procedure ADD_BILLS to VIRDA_BOOKKEEPER;

grant usage on generator GEN_FIRM_ID to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant usage on generator GEN_PERSON_ID to VIRDA_STAFF, VIRDA_BOOKKEEPER;
grant usage on generator GEN_PAY_ID to VIRDA_BOOKKEEPER;
grant usage on generator GEN_PAY_UNMATCHED_ID to VIRDA_BOOKKEEPER;
grant usage on generator GEN_ORD_ID to VIRDA_INSPECTOR;

/* what the server's own routines need beyond their caller's rights */
grant usage on generator GEN_PAY_ID to trigger PAY_BI;
grant usage on generator GEN_PAY_UNMATCHED_ID to trigger PAY_UNMATCHED_BI;
grant usage on generator GEN_PERSON_ID to trigger PERSON_BI;
grant usage on generator GEN_ORD_ID to trigger ORD_BI;
grant update on FIRM to trigger SUBJECT_AU;
grant update on FIRM to procedure ADD_BILLS;
grant execute on function FIRM_FULL_ADDRESS to trigger FIRM_BIU;
grant execute on function FIRM_FULL_ADDRESS to trigger SUBJECT_AU;
grant select on SUBJECT to function FIRM_FULL_ADDRESS;
grant select, insert, update, delete on CHECKNP to trigger FIRMCHECK_AD;
grant select, insert, update, delete on CHECKNP to trigger FIRMCHECK_AU;
grant usage on exception E_ACT_FINDINGS to public;
grant usage on exception E_NO_DUES to public;
grant usage on exception E_FIRM_LEFT to public;
