/* Values the database fills itself */

set term ^ ;

create trigger PAY_BI for PAY
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_PAY_ID, 1);
    if (new.Y is null and new.PAYDATE is not null) then
        new.Y = extract(year from new.PAYDATE);
end^

create trigger PERSON_BI for PERSON
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_PERSON_ID, 1);
end^

create trigger ORD_BI for ORD
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_ORD_ID, 1);
    if (new.Y is null and new.DATE_ is not null) then
        new.Y = extract(year from new.DATE_);
end^

/* The full address: postal code, region, district, city, settlement, street, house,
   building and office, each present part once, joined by ", ". */
create function FIRM_FULL_ADDRESS (
    POSTALCODE integer, SUBJECTID smallint, DISTRICT varchar(50), CITY varchar(50),
    LOCALITY varchar(50), STREET varchar(200), HOUSE smallint, BUILDING varchar(50),
    FLAT varchar(10))
returns varchar(400)
as
declare variable region varchar(50);
declare variable result varchar(1000);
begin
    select NAME from SUBJECT where ID = :SUBJECTID into :region;
    result = iif(POSTALCODE is null, '', ', ' || POSTALCODE)
        || iif(coalesce(trim(region), '') = '', '', ', ' || trim(region))
        || iif(coalesce(trim(DISTRICT), '') = '', '', ', ' || trim(DISTRICT))
        || iif(coalesce(trim(CITY), '') = '', '', ', ' || trim(CITY))
        || iif(coalesce(trim(LOCALITY), '') = '', '', ', ' || trim(LOCALITY))
        || iif(coalesce(trim(STREET), '') = '', '', ', ' || trim(STREET))
        || iif(HOUSE is null, '', ', д. ' || HOUSE)
        || iif(coalesce(trim(BUILDING), '') = '', '', ', корп. ' || trim(BUILDING))
        || iif(coalesce(trim(FLAT), '') = '', '', ', оф. ' || trim(FLAT));
    return left(substring(result from 3), 400);
end^

create trigger FIRM_BIU for FIRM
active before insert or update position 0
as
begin
    new.ADRESS = FIRM_FULL_ADDRESS(new.POSTALCODE, new.SUBJECTID, new.DISTRICT, new.CITY,
        new.LOCALITY, new.STREET, new.NUMBER, new.BUILDING, new.FLAT);
    new.MODIFIED = current_timestamp;
end^

/* a renamed region changes the full address of its firms */
create trigger SUBJECT_AU for SUBJECT
active after update position 0
as
begin
    if (new.NAME is distinct from old.NAME or new.ID <> old.ID) then
        update FIRM set SUBJECTID = SUBJECTID where SUBJECTID = new.ID;
end^

set term ; ^

commit;
