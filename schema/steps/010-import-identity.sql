/* Imported payments carry the identity of the movement they stand for, and a payment kept for
   review may have no kind yet (the purpose named none; the user chooses it with the firm).

   IMPORT_KEY is the source's code and the movement's identity: for a bank statement the
   document's number, date, amount and payer's account; for 1C:Enterprise 8 the recorder and
   the line number. A payment assigned from the review list keeps it, so a later import knows
   the movement is already a firm's payment. */

alter table PAY add IMPORT_KEY varchar(250) collate UTF8;
alter table PAY_UNMATCHED add IMPORT_KEY varchar(250) collate UTF8;
alter table PAY_UNMATCHED alter KIND drop not null;

comment on column PAY.IMPORT_KEY is 'Движение источника, которому соответствует платёж';
comment on column PAY_UNMATCHED.IMPORT_KEY is 'Движение источника, которому соответствует платёж';
