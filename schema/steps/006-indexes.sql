/* Indexes beyond those of the keys. The firm register is read in upper(SHORTNAME) order:
   the expression index lets the server walk the firms in that order instead of sorting
   every firm joined with its membership before the first row. */

create index IX_FIRM_UPPER_SHORTNAME on FIRM computed by (upper(SHORTNAME));
create index IX_FIRM_INN on FIRM (INN);

/* the head of a firm is its person with the lowest POST_ID */
create index IX_PERSON_FIRM_POST on PERSON (FIRM_ID, POST_ID);
create index IX_PERSON_NAME on PERSON (F, I, O);

/* member() walks a firm's decisions newest first and adds up its account */
create descending index IX_P_I_FIRM_DATE on P_I (FIRM_ID, DATE_);
create index IX_PAY_FIRM_KIND_DATE on PAY (FIRM_ID, KIND, PAYDATE);
create index IX_PAY_Y on PAY (Y);
create index IX_PAY_PAYDATE on PAY (PAYDATE);

create descending index IX_PROTOCOL_DATE on PROTOCOL (DATE_);
create descending index IX_ORD_DATE on ORD (DATE_);
